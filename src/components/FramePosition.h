#pragma once

#include <QPoint>

class QWidget;

namespace orvana {

// Places a top-level window so that the top-left corner of its outer frame, the window manager's title bar
// and border included, is at position. QWidget::move means the same, but on X11 a window that has not been
// shown yet has no known frame, and the client area would land there instead.
void MoveFrameTo(QWidget* window, const QPoint& position);

} // namespace orvana
