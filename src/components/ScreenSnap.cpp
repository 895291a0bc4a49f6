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
    const auto near = [distance](int a, int b) { return std::abs(a - b) <= distance; };
    QPoint position = frame.topLeft();
    if (near(frame.left(), workArea.left()))
        position.setX(workArea.left());
    else if (near(frame.right(), workArea.right()))
        position.setX(workArea.right() - frame.width() + 1);
    if (near(frame.top(), workArea.top()))
        position.setY(workArea.top());
    else if (near(frame.bottom(), workArea.bottom()))
        position.setY(workArea.bottom() - frame.height() + 1);
    return position;
}

bool ScreenSnap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Move)
        m_settle.start();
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
    const QPoint position = snappedPosition(frame, screen->availableGeometry(), m_distance);
    if (position != frame.topLeft())
        m_window->move(position); // QWidget::move places the frame's corner
}

} // namespace orvana
