#include "components/ScreenSnap.h"

#include "components/FramePosition.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#if ORVANA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <memory>
#endif

namespace orvana {

namespace {

// Whether a mouse button is held anywhere on the screen. A window manager that moves a window holds the pointer
// for the whole drag and tells the window nothing when it lets go; a move asked for before then is ignored
// by some (metacity, marco).
bool MouseButtonHeld()
{
#if ORVANA_HAVE_XCB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr), &std::free);
    constexpr quint16 kButtons =
        XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return pointer && (pointer->mask & kButtons) != 0;
#else
    return QGuiApplication::mouseButtons() != Qt::NoButton;
#endif
}

} // namespace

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

QPoint ScreenSnap::keptOnScreen(const QPoint& corner, const QSize& size, const QList<QRect>& workAreas)
{
    // In 64 bits, as above: a stored position may be any int, and so the frame's far edge beyond int.
    const qint64 left = corner.x(), top = corner.y(), width = size.width(), height = size.height();
    const auto overlap = [&](const QRect& area) {
        const qint64 w = std::min(left + width, qint64(area.x()) + area.width()) - std::max(left, qint64(area.x()));
        const qint64 h = std::min(top + height, qint64(area.y()) + area.height()) - std::max(top, qint64(area.y()));
        return w > 0 && h > 0 ? w * h : 0;
    };
    const auto distance = [&](const QRect& area) {
        const auto gap = [](qint64 from, qint64 size, qint64 areaFrom, qint64 areaSize) {
            return std::max<qint64>({0, areaFrom - (from + size), from - (areaFrom + areaSize)});
        };
        return gap(left, width, area.x(), area.width()) + gap(top, height, area.y(), area.height());
    };
    const QRect* best = nullptr;
    for (const QRect& area : workAreas) {
        if (area.isEmpty())
            continue;
        if (!best || overlap(area) > overlap(*best) ||
            (overlap(area) == overlap(*best) && distance(area) < distance(*best)))
            best = &area;
    }
    if (!best)
        return corner;
    const auto fitted = [](qint64 from, qint64 size, qint64 areaFrom, qint64 areaSize) {
        return int(std::max(areaFrom, std::min(from, areaFrom + areaSize - size)));
    };
    return {fitted(left, width, best->x(), best->width()), fitted(top, height, best->y(), best->height())};
}

bool ScreenSnap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // Where the window is shown is where the program put it; only moves away from there are the user's.
        if (event->type() == QEvent::Show)
            m_placedAt = FramePosition(m_window);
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
    // The drag has paused, but the user may still hold the window: snapping waits for the button to go up.
    if (MouseButtonHeld()) {
        m_settle.start();
        return;
    }
    // The frame as the window manager has it: Qt's copy can lag behind or be off by the border.
    const QRect frame = WindowSystemFrame(m_window).value_or(m_window->frameGeometry());
    if (frame.topLeft() == m_placedAt)
        return;
    const QPoint position = snappedPosition(frame, screen->availableGeometry(), m_distance);
    if (position != frame.topLeft()) {
        m_placedAt = position;
        MoveFrameTo(m_window, position);
    }
}

} // namespace orvana
