#pragma once

#include "components/WebUpdate.h"

#include <QByteArray>

namespace orvana {

// The trusted comment a release is signed with. It names what the update page offers, so that a signature
// made for one offer is worth nothing for another (an older signed file served as the newest version, or a
// signed installer given other parameters):
//
//     product:<mxProduct>\tversion:<mxVersion>\tfile:<mxClientSideName>\tparams:<mxRunParameters>
//
// Fields are separated by tabs (as in minisign's own comments), each a name, a colon and the value as the page
// gives it, in UTF-8. Other fields (a time stamp, say) may come before, between or after them.
class ReleaseComment {
public:
    static QByteArray format(const WebUpdatePageValues& offer);
    // True when each of the four fields is there exactly once and equals the page's value.
    static bool matches(const QByteArray& trustedComment, const WebUpdatePageValues& offer);
};

} // namespace orvana
