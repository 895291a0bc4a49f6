#include "components/update/OfferStatement.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace orvana {

namespace {

std::optional<qint64> seconds(const QByteArray& text)
{
    // Digits only: no sign, blank or other form that a looser reading would let through.
    if (text.isEmpty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return text.toLongLong();
}

} // namespace

std::optional<OfferStatement> OfferStatement::parse(const QByteArray& trustedComment, QByteArrayView product)
{
    QHash<QByteArray, QList<QByteArray>> given;
    for (const QByteArray& part : trustedComment.split('\t')) {
        const qsizetype colon = part.indexOf(':');
        if (colon > 0)
            given[part.left(colon)].append(part.mid(colon + 1));
    }
    const auto single = [&given](const char* name) -> std::optional<QByteArray> {
        const QList<QByteArray> values = given.value(name);
        return values.size() == 1 ? std::optional(values.front()) : std::nullopt;
    };
    if (single("product") != product.toByteArray() || single("kind") != kKind.toByteArray())
        return std::nullopt;
    const std::optional<QByteArray> issuedText = single("issued");
    const std::optional<QByteArray> expiresText = single("expires");
    if (!issuedText || !expiresText)
        return std::nullopt;
    const std::optional<qint64> issued = seconds(*issuedText);
    const std::optional<qint64> expires = seconds(*expiresText);
    if (!issued || !expires || *expires <= *issued || *expires - *issued > kMaxValidSeconds)
        return std::nullopt;
    return OfferStatement{*issued, *expires};
}

QByteArray OfferStatement::format(QByteArrayView product, qint64 issued, qint64 expires)
{
    return "product:" + product.toByteArray() + "\tkind:" + kKind.toByteArray() +
           "\tissued:" + QByteArray::number(issued) + "\texpires:" + QByteArray::number(expires);
}

} // namespace orvana
