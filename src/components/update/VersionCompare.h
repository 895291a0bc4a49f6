#pragma once

#include "components/WebUpdate.h"

#include <QString>

namespace orvana {

// Whether the offered version is newer than the installed one, part by part from the left. Once the installed
// version runs out of parts the answer is "not newer"; the offered version's last part is read again against
// any further installed parts.
bool isNewerVersion(const QString& installed, const QString& offered, VersionFormat format = vfStandard);

} // namespace orvana
