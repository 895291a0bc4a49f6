/*
 * Decides whether an offered version string is newer by walking both strings dot by dot and
 * comparing each part as an integer. The helper turns one part into a number, and the loop stops
 * at the first part that differs or when the installed string has no dot left.
 */
#include "components/update/VersionCompare.h"

#include <algorithm>

namespace orvana {

namespace {

// A part that is no whole number (an optional sign and decimal digits, nothing else) counts as 0.
int partNumber(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    // toInt reads the text with its sign, so "-3" gives -3; a value outside the int range sets ok
    // to false and so also counts as 0.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

bool isNewerVersion(const QString& installed, const QString& offered, VersionFormat /*format*/)
{
    QStringView left = installed;
    QStringView right = offered;
    // Example: "1.2" against "1.10" compares 1 with 1, then 2 with 10, and answers true; "1.2"
    // against "1.2.5" answers false once 2 equals 2, because the installed text has no dot left.
    for (;;) {
        const qsizetype leftDot = left.indexOf(u'.');
        const qsizetype rightDot = right.indexOf(u'.');
        const int leftNumber = partNumber(leftDot < 0 ? left : left.first(leftDot));
        const int rightNumber = partNumber(rightDot < 0 ? right : right.first(rightDot));
        if (rightNumber != leftNumber)
            return rightNumber > leftNumber;
        if (leftDot < 0)
            return false;
        left = left.sliced(leftDot + 1);
        if (rightDot >= 0)
            right = right.sliced(rightDot + 1);
    }
}

} // namespace orvana
