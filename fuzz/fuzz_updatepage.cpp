// Feeds arbitrary pages to the update page reader, and what it reads on to the version comparison and the
// address resolution, checking what must hold of every value.
#include "components/update/UpdateAddress.h"
#include "components/update/UpdatePageReader.h"
#include "components/update/VersionCompare.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orvana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView page(reinterpret_cast<const char*>(data), qsizetype(size));
    const WebUpdatePageValues values = UpdatePageReader::read(page, WebUpdateTagInfo{});
    for (const QString* value : {&values.ProductName, &values.Version, &values.Download, &values.ClientFileName,
                                 &values.RunParameters, &values.Redirection, &values.Author, &values.Email}) {
        // A value ends before a quote found within 255 characters, and never crosses a line.
        if (value->size() > 254 || value->contains(u'"') || value->contains(u'\r') || value->contains(u'\n'))
            std::abort();
    }
    const bool newer = isNewerVersion(QStringLiteral("2.73"), values.Version);
    if (newer && isNewerVersion(values.Version, QStringLiteral("2.73")) && values.Version.count(u'.') <= 1)
        std::abort(); // with no more parts than the installed version, the order is strict
    UpdateAddress::resolve(values.Download, QStringLiteral("http://www.quillmere.example/orvana/update.htm"), 80);
    UpdateAddress::resolve(values.Redirection, QStringLiteral("http://www.quillmere.example/orvana/update.htm"), 80);
    return 0;
}
