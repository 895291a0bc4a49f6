#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace orvana {

// Places a top-level window so that the top-left corner of its outer frame, the window manager's title bar
// and border included, is at position. QWidget::move means the same, but on X11 a window that has not been
// shown yet has no known frame, and the client area would land there instead. Every later showing puts the
// frame back where it last stood, and once the window is on the screen the window manager's own frame is
// checked against that place.
void MoveFrameTo(QWidget* window, const QPoint& position);

// Where the top-left corner of the window's outer frame stands, as the window system has it: asked of the
// X server while the window is shown (Qt's copy can be stale or wrong under some window managers), the place
// it last stood, or will be shown at, while it is hidden (so a hidden window is placed with MoveFrameTo, not
// QWidget::move).
QPoint FramePosition(const QWidget* window);

// The outer frame of a shown top-level window as the X server and the window manager have it: the client area
// grown by the window manager's _NET_FRAME_EXTENTS, or the window manager's frame window where those are not
// given; in Qt's logical pixels, as every other place of a window the program handles. Nothing where the display is
// not X11 or the window is not on the screen.
std::optional<QRect> WindowSystemFrame(const QWidget* window);

} // namespace orvana
