#pragma once

#include "components/WebUpdate.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace orvana {

// The trusted comment a release is signed with. It names what the update page offers, so that a signature
// made for one offer is worth nothing for another (an older signed file served as the newest version, a signed
// installer given other parameters, the Debian package passed off as the installer, or a file of another
// product signed with the same key):
//
//     product:<name>\tkind:<kind>\tversion:<mxVersion>\tfile:<mxClientSideName>\tparams:<mxRunParameters>\tsize:<bytes>
//
// Fields are separated by tabs (as in minisign's own comments), each a name, a colon and the value, in UTF-8.
// Other fields (a time stamp, say) may come before, between or after them. The product is the name of the
// program that checks, which the caller puts in the offer's ProductName: the page's own mxProduct proves nothing.
class ReleaseComment {
public:
    static constexpr QByteArrayView kInstaller = "installer";
    static constexpr QByteArrayView kDebianPackage = "deb";

    static QByteArray format(const WebUpdatePageValues& offer, QByteArrayView kind = kInstaller);
    // True when each of the five fields is there exactly once and equals the offer's value, or kind.
    static bool matches(const QByteArray& trustedComment, const WebUpdatePageValues& offer,
                        QByteArrayView kind = kInstaller);
    // The file's length in bytes, from a size field given exactly once, in digits alone; read before the file is
    // fetched, it bounds the transfer (and the root helper's copy), so a server cannot hold a check with an
    // announcement of its own.
    static std::optional<qint64> signedSize(const QByteArray& trustedComment);
};

} // namespace orvana
