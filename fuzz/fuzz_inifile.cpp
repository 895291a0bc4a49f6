#include "components/IniFileEditor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any settings file and any saved-date text: the edited file must hold every value where QSettings reads
// it, and setting the same values again must change nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype textSize = qMin(qsizetype(data[0] % 32), input.size());
    const QByteArrayView content = input.first(input.size() - textSize);
    const QString text = QString::fromUtf8(input.last(textSize));

    const orvana::IniFileEditor::Values values{{QStringLiteral("Left"), QStringLiteral("-2000")},
                                               {QStringLiteral("SaveDate"), text},
                                               {QStringLiteral("StayOnTop"), QStringLiteral("0")},
                                               {QStringLiteral("SaveDate"), text + QStringLiteral("!")}};
    const std::optional<QByteArray> edited = orvana::IniFileEditor::withValues(content, values);
    if (!edited)
        return 0;
    if (!orvana::IniFileEditor::holds(*edited, values))
        std::abort();
    if (orvana::IniFileEditor::withValues(*edited, values) != edited)
        std::abort();
    return 0;
}
