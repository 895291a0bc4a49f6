#pragma once

#include <QIcon>

namespace orvana {

// The windows name the fonts they were designed with; these map them to fonts with the same metrics
// that a Linux desktop has (Liberation Sans for the Arial family, DejaVu Sans for Tahoma).
void InstallFontSubstitutions();

// A light, fixed palette and style, so the designed colours hold whatever the desktop theme is.
void InstallDesignedAppearance();

// The program icon of the windows that show it: the crying baby's face, drawn from its SVG when the program
// was built at each size the window system is given, so that starting reads no SVG.
QIcon ProgramIcon();

} // namespace orvana
