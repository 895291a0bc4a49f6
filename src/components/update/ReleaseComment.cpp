#include "components/update/ReleaseComment.h"

#include <QHash>
#include <QList>

#include <array>
#include <utility>

namespace orvana {

namespace {

std::array<std::pair<QByteArray, QByteArray>, 4> fields(const WebUpdatePageValues& offer)
{
    return {{{"product", offer.ProductName.toUtf8()},
             {"version", offer.Version.toUtf8()},
             {"file", offer.ClientFileName.toUtf8()},
             {"params", offer.RunParameters.toUtf8()}}};
}

} // namespace

QByteArray ReleaseComment::format(const WebUpdatePageValues& offer)
{
    QList<QByteArray> parts;
    for (const auto& [name, value] : fields(offer))
        parts.append(name + ':' + value);
    return parts.join('\t');
}

bool ReleaseComment::matches(const QByteArray& trustedComment, const WebUpdatePageValues& offer)
{
    QHash<QByteArray, QList<QByteArray>> given;
    for (const QByteArray& part : trustedComment.split('\t')) {
        const qsizetype colon = part.indexOf(':');
        if (colon > 0)
            given[part.left(colon)].append(part.mid(colon + 1));
    }
    for (const auto& [name, value] : fields(offer)) {
        const QList<QByteArray> values = given.value(name);
        if (values.size() != 1 || values.front() != value)
            return false;
    }
    return true;
}

} // namespace orvana
