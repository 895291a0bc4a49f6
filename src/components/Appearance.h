#pragma once

#include <QIcon>
#include <QPixmap>

class QWidget;

namespace orvana {

// The windows name the fonts they were designed with; these map them to fonts with the same metrics
// that a Linux desktop has (Liberation Sans for the Arial family, DejaVu Sans for Tahoma).
void InstallFontSubstitutions();

// A light, fixed palette and style, so the designed colours hold whatever the desktop theme is.
void InstallDesignedAppearance();

// Gives window and every control in it that has no designed font of its own the window's designed default font,
// "MS Sans Serif" at pixels high: a desktop's larger font, or its font for a kind of control (buttons, say),
// would otherwise reach controls laid out for this one and cut their captions. Call it once the window's
// controls exist.
void SetDesignedWindowFont(QWidget* window, int pixels = 11);

// A PNG picture of the program's own resources, read as the PNG it is. Left to guess a file's format, Qt's
// image reader first loads every image-format plugin installed to ask each one, which slows the start.
QPixmap ResourcePng(const QString& path);

// The icon of one of the program's PNG pictures, read the first time it is drawn or asked about.
QIcon ResourcePngIcon(const QString& path);

// The icon of one of the program's SVG pictures, whose picture at its designed size was drawn from it when the
// program was built, as raw pixels at `drawn`: shown at that size, it reads no SVG. Other sizes and states, such
// as those of a high-density screen, are drawn from the SVG when first needed.
QIcon DrawnSvgIcon(const QString& svg, const QString& drawn, QSize size);

// The program icon of the windows that show it: the crying baby's face, drawn from its SVG when the program
// was built at each size the window system is given, so that starting reads no SVG.
QIcon ProgramIcon();

} // namespace orvana
