#include "components/update/VersionCompare.h"

namespace orvana {

namespace {

// A part that is no whole number counts as 0.
int partNumber(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

bool isNewerVersion(const QString& installed, const QString& offered, VersionFormat /*format*/)
{
    QStringView left = installed;
    QStringView right = offered;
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
