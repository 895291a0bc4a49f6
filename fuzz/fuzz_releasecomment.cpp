// The trusted comment check and the file name check behind a verified signature. The offer is taken from the
// comment itself (each field's first value), so that matching offers come as often as the fuzzer likes; what
// matches must then follow from the comment's fields alone.
#include "components/update/ClientFileName.h"
#include "components/update/ReleaseComment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orvana;

namespace {

struct Field {
    const char* name;
    QString WebUpdatePageValues::*value;
};

const Field kFields[] = {{"product", &WebUpdatePageValues::ProductName},
                         {"version", &WebUpdatePageValues::Version},
                         {"file", &WebUpdatePageValues::ClientFileName},
                         {"params", &WebUpdatePageValues::RunParameters}};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray comment(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = comment.split('\t');

    WebUpdatePageValues offer;
    bool expected = true;
    for (const Field& field : kFields) {
        const QByteArray prefix = QByteArray(field.name) + ':';
        QList<QByteArray> values;
        for (const QByteArray& part : parts) {
            if (part.startsWith(prefix))
                values.append(part.mid(prefix.size()));
        }
        if (!values.isEmpty())
            offer.*field.value = QString::fromUtf8(values.front());
        // A page's value is text: bytes that are no UTF-8 can never be what it says.
        expected = expected && values.size() == 1 && (offer.*field.value).toUtf8() == values.front();
    }
    // And it is signed as the installer, the one kind the check starts.
    qsizetype kinds = 0;
    bool installer = false;
    for (const QByteArray& part : parts) {
        if (part.startsWith("kind:")) {
            ++kinds;
            installer = part.mid(5) == ReleaseComment::kInstaller;
        }
    }
    expected = expected && kinds == 1 && installer;
    check(ReleaseComment::matches(comment, offer) == expected);

    // What is written for an offer matches it whenever no value holds the separator, as none here can.
    check(ReleaseComment::matches(ReleaseComment::format(offer), offer));

    // A name accepted stays in the folder, whole.
    const QString folder = QStringLiteral("/home/user/.cache/Quillmere/Orvana/updates");
    const std::optional<QString> target = ClientTargetPath(folder, offer.ClientFileName);
    check(target.has_value() == IsPlainFileName(offer.ClientFileName));
    if (target) {
        const QFileInfo info(*target);
        check(info.path() == folder && info.fileName() == offer.ClientFileName);
        check(!offer.ClientFileName.contains(u'/') && !offer.ClientFileName.contains(u'\\') &&
              offer.ClientFileName != QLatin1String(".."));
        check(ClientTargetPath(folder + u'/', offer.ClientFileName) == target);
    }
    return 0;
}
