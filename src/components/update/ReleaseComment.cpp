#include "components/update/ReleaseComment.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace orvana {

namespace {

std::array<std::pair<QByteArray, QByteArray>, 5> fields(const WebUpdatePageValues& offer, QByteArrayView kind)
{
    return {{{"product", offer.ProductName.toUtf8()},
             {"kind", kind.toByteArray()},
             {"version", offer.Version.toUtf8()},
             {"file", offer.ClientFileName.toUtf8()},
             {"params", offer.RunParameters.toUtf8()}}};
}

} // namespace

QByteArray ReleaseComment::format(const WebUpdatePageValues& offer, QByteArrayView kind)
{
    QList<QByteArray> parts;
    for (const auto& [name, value] : fields(offer, kind))
        parts.append(name + ':' + value);
    return parts.join('\t');
}

std::optional<qint64> ReleaseComment::signedSize(const QByteArray& trustedComment)
{
    std::optional<QByteArray> given;
    for (const QByteArray& part : trustedComment.split('\t')) {
        if (!part.startsWith("size:"))
            continue;
        if (given)
            return std::nullopt;
        given = part.mid(5);
    }
    if (!given || given->isEmpty() || given->size() > 18 ||
        !std::all_of(given->begin(), given->end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return given->toLongLong();
}

bool ReleaseComment::matches(const QByteArray& trustedComment, const WebUpdatePageValues& offer, QByteArrayView kind)
{
    QHash<QByteArray, QList<QByteArray>> given;
    for (const QByteArray& part : trustedComment.split('\t')) {
        const qsizetype colon = part.indexOf(':');
        if (colon > 0)
            given[part.left(colon)].append(part.mid(colon + 1));
    }
    for (const auto& [name, value] : fields(offer, kind)) {
        const QList<QByteArray> values = given.value(name);
        if (values.size() != 1 || values.front() != value)
            return false;
    }
    return true;
}

} // namespace orvana
