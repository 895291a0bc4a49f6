#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace orvana {

// What the maker's signature of the update page says about the page: the product it speaks for, and when it
// was issued and until when it holds, in seconds since 1970. It is the trusted comment of the page's .minisig:
//
//     product:<name>\tkind:page\tissued:<seconds>\texpires:<seconds>
//
// Tab-separated name:value fields like a release's, each of the four exactly once; other fields may stand beside
// them. Without it, an attacker on the path could serve an old page for ever: "no update" after a fix was
// published, or an old release with a hole in it as the newest.
struct OfferStatement {
    static constexpr QByteArrayView kKind = "page";
    // The maker's clock and the user's may differ a little. No more than that: an issue time far ahead, once
    // accepted, would shut out every genuine statement after it.
    static constexpr qint64 kClockSkewSeconds = 24 * 60 * 60;
    // The longest a statement may hold: a page replayed by someone on the way keeps a copy from hearing of a fix
    // for as long as its statement holds, so it holds days, as a TUF timestamp does, never months. The maker
    // re-signs it daily (tools/release.sh --refresh); a week leaves room for a refresh that fails now and then.
    static constexpr qint64 kMaxValidSeconds = 7 * 24 * 60 * 60;

    qint64 issued = 0;
    qint64 expires = 0;

    // Nothing unless the comment is a statement for product with both times in it, holding no longer than
    // kMaxValidSeconds.
    static std::optional<OfferStatement> parse(const QByteArray& trustedComment, QByteArrayView product);
    static QByteArray format(QByteArrayView product, qint64 issued, qint64 expires);

    // Whether it may be believed at now by a copy that has accepted a statement issued at newestIssued: not
    // expired, not older than that one (the same one again is fine), and not issued in the future.
    bool fresh(qint64 now, qint64 newestIssued) const
    {
        return now < expires && issued >= newestIssued && issued <= now + kClockSkewSeconds;
    }
    // Whether, not being fresh, it is refused for its times alone: no older than the newest accepted, but issued
    // beyond tomorrow or expired by the computer's clock. Then the clock is the likelier fault (days slow or weeks
    // fast), and trying again later does not help.
    bool disagreesWithClock(qint64 now, qint64 newestIssued) const
    {
        return !fresh(now, newestIssued) && issued >= newestIssued &&
               (issued > now + kClockSkewSeconds || now >= expires);
    }
};

} // namespace orvana
