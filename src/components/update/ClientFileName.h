#pragma once

#include <QString>

#include <optional>

namespace orvana {

// Whether a name from the update page is a plain file name (see ClientTargetPath).
bool IsPlainFileName(const QString& clientFileName);

// Where a file named by the update page goes in a folder: only a plain file name may come from the page,
// nothing that leaves the folder or names a drive, and no control character, which would cut the name short
// or hide part of it. Nothing for any other name, or for no folder.
std::optional<QString> ClientTargetPath(const QString& folder, const QString& clientFileName);

} // namespace orvana
