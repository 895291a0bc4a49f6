#include "components/ScreenSnap.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace orvana {

ScreenSnap::ScreenSnap(QWidget* window, int distance) : QObject(window), m_window(window), m_distance(distance)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &ScreenSnap::snap);
    window->installEventFilter(this);
}

QPoint ScreenSnap::snappedPosition(const QRect& frame, const QRect& workArea, int distance)
{
    // In 64 bits: a stored position may be any int, and its far edge or its distance to the screen's edge
    // need not fit in one.
    const auto near = [distance](qint64 a, qint64 b) { return std::abs(a - b) <= distance; };
    const qint64 left = frame.x(), top = frame.y(), width = frame.width(), height = frame.height();
    const qint64 areaLeft = workArea.x(), areaTop = workArea.y();
    const qint64 areaRight = areaLeft + workArea.width(), areaBottom = areaTop + workArea.height();
    QPoint position = frame.topLeft();
    if (near(left, areaLeft))
        position.setX(workArea.x());
    else if (near(left + width, areaRight))
        position.setX(int(areaRight - width));
    if (near(top, areaTop))
        position.setY(workArea.y());
    else if (near(top + height, areaBottom))
        position.setY(int(areaBottom - height));
    return position;
}

bool ScreenSnap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // Where the window is shown is where the program put it; only moves away from there are the user's.
        if (event->type() == QEvent::Show)
            m_placedAt = m_window->pos();
        else if (event->type() == QEvent::Move && m_window->isVisible())
            m_settle.start();
    }
    return QObject::eventFilter(watched, event);
}

void ScreenSnap::snap()
{
    if (!m_window->isVisible())
        return;
    const QScreen* screen = m_window->screen();
    if (!screen)
        return;
    const QRect frame = m_window->frameGeometry();
    if (frame.topLeft() == m_placedAt)
        return;
    const QPoint position = snappedPosition(frame, screen->availableGeometry(), m_distance);
    if (position != frame.topLeft()) {
        m_placedAt = position;
        m_window->move(position); // QWidget::move places the frame's corner
    }
}

} // namespace orvana
