#include "components/FramePosition.h"

#include "components/ScreenSnap.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#if ORVANA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace orvana {

namespace {

#if ORVANA_HAVE_XCB
// xcb hands every reply over to be freed with free().
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XcbReply<Reply> Own(Reply* reply)
{
    return XcbReply<Reply>(reply, &std::free);
}

xcb_connection_t* X11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static constexpr char kName[] = "_NET_FRAME_EXTENTS";
        const auto reply =
            Own(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr));
        if (reply)
            atom = reply->atom;
    }
    return atom;
}

bool ReadsFrames()
{
    return X11Connection() != nullptr;
}

// The X server counts device pixels; Qt, with a scale factor (QT_SCALE_FACTOR, or a screen's 192 dpi), logical
// ones. A screen keeps its origin in both (Qt scales its size only), and each point is scaled by its own screen's
// factor about that origin, as Qt maps its windows.
QRect ToLogicalPixels(const QRect& native, const QWidget* window)
{
    const QScreen* screen = window->screen();
    for (QScreen* candidate : QGuiApplication::screens()) {
        const QRect area(candidate->geometry().topLeft(), candidate->geometry().size() * candidate->devicePixelRatio());
        if (area.contains(native.topLeft())) {
            screen = candidate;
            break;
        }
    }
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    if (factor == 1.0)
        return native;
    const QPointF origin = screen->geometry().topLeft();
    const QPointF topLeft = (QPointF(native.topLeft()) - origin) / factor + origin;
    return QRect(topLeft.toPoint(), (QSizeF(native.size()) / factor).toSize());
}

// The window manager's frame window: the ancestor of window that is a child of the root.
std::optional<QRect> AncestorFrame(xcb_connection_t* connection, xcb_window_t window)
{
    for (;;) {
        const auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        window = tree->parent;
    }
    const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}
#else
bool ReadsFrames()
{
    return false;
}
#endif

// Where a frame of this size at position stands wholly on a screen's work area.
QPoint OnScreen(const QPoint& position, const QSize& frameSize)
{
    QList<QRect> workAreas;
    for (const QScreen* screen : QGuiApplication::screens())
        workAreas.append(screen->availableGeometry());
    return ScreenSnap::keptOnScreen(position, frameSize, workAreas);
}

// Keeps, for one top-level window, the place its frame's corner belongs at, and sees that each showing puts it
// there. Before mapping, the window manager is asked to put the frame's corner at that place (north-west
// gravity); once the window is exposed, the frame's real place is read back, because some window managers place
// a window that comes back from hiding by its client area instead (metacity, marco), and is moved once more when
// it is not there. From then on each move the window manager reports, the user's drags included, is read back
// the same way, so a hidden window knows where it last stood.
class FrameKeeper final : public QObject {
public:
    static FrameKeeper* of(const QWidget* window)
    {
        for (QObject* child : window->children()) {
            if (auto* keeper = dynamic_cast<FrameKeeper*>(child))
                return keeper;
        }
        return nullptr;
    }

    static FrameKeeper* install(QWidget* window)
    {
        if (FrameKeeper* keeper = of(window))
            return keeper;
        return new FrameKeeper(window);
    }

    QPoint target() const { return m_target; }
    // Shown, but not yet known to stand where it belongs: the window system's answer is still on its way.
    bool placing() const { return m_placing; }

    void moveTo(const QPoint& position)
    {
        m_target = position;
        QWindow* handle = m_window->windowHandle();
        if (m_window->isVisible() && handle) {
            // The frame's corner, asked for in the window manager's terms; Qt's own move would work from its
            // copy of the frame's margins.
            handle->setFramePosition(position);
        } else {
            m_window->move(position);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* handle = m_window->windowHandle();
        if (watched == m_window) {
            if (event->type() == QEvent::Show && handle) {
                // Only a window system that can be asked where the frame is leaves something to check; elsewhere
                // Qt's word for the place is all there is.
                m_placing = ReadsFrames();
                if (!m_placing)
                    m_target = m_window->pos();
                m_corrected = false;
                handle->removeEventFilter(this);
                handle->installEventFilter(this);
            } else if (event->type() == QEvent::Move && m_window->isVisible()) {
                frameMoved();
            }
        } else if (watched == handle) {
            if (event->type() == QEvent::Show) {
                // Sent by the native window just before it is mapped, after the widget has set its geometry. A
                // stored place from a larger screen, or the designed one on a small screen, is brought onto the
                // screen; the frame's border is not known yet, so this is checked again once it is.
                // The frame's size alone: its rectangle at a stored place near the end of int overflows.
                if (m_placing)
                    m_target = OnScreen(m_target, m_window->frameSize());
                handle->setFramePosition(m_target);
            } else if (event->type() == QEvent::Expose && m_placing && handle->isExposed()) {
                placed();
            }
        }
        return false;
    }

private:
    explicit FrameKeeper(QWidget* window) : QObject(window), m_window(window), m_target(window->pos())
    {
        window->installEventFilter(this);
    }

    // The window is on the screen: by now the window manager has framed it and put the frame where it chose.
    void placed()
    {
        const std::optional<QRect> frame = WindowSystemFrame(m_window);
        if (frame)
            m_target = OnScreen(m_target, frame->size());
        if (!frame || frame->topLeft() == m_target) {
            m_placing = false;
            return;
        }
        m_corrected = true;
        m_misplaced = frame->topLeft();
        m_window->windowHandle()->setFramePosition(m_target);
    }

    void frameMoved()
    {
        // Without X11 there is only Qt's word for it.
        const QRect frame = WindowSystemFrame(m_window).value_or(m_window->frameGeometry());
        if (m_placing) {
            // Before the window is exposed the frame is still on its way (its border may not even be known yet:
            // the place is checked against the screen once it is); after the one correction the window manager's
            // answer stands, even where it kept the window elsewhere (off the work area, say). The wrong place
            // itself, reported late, is no answer: a busy window manager moves the window later.
            if (!m_corrected) {
                if (!m_window->windowHandle()->isExposed())
                    return;
                m_target = OnScreen(m_target, frame.size());
                if (frame.topLeft() != m_target)
                    return;
            } else if (frame.topLeft() == m_misplaced && frame.topLeft() != m_target) {
                return;
            }
            m_placing = false;
        }
        m_target = frame.topLeft();
    }

    QWidget* const m_window;
    QPoint m_target;
    // Shown, and not yet known to stand where it belongs.
    bool m_placing = false;
    bool m_corrected = false;
    // Where the window manager first put the window at this showing, when that was not its place.
    QPoint m_misplaced;
};

} // namespace

void MoveFrameTo(QWidget* window, const QPoint& position)
{
    FrameKeeper::install(window)->moveTo(position);
}

QPoint FramePosition(const QWidget* window)
{
    // Elsewhere Qt's word is all there is.
    if (!ReadsFrames())
        return window->pos();
    const FrameKeeper* keeper = FrameKeeper::of(window);
    if (keeper && (!window->isVisible() || keeper->placing()))
        return keeper->target();
    if (const std::optional<QRect> frame = WindowSystemFrame(window))
        return frame->topLeft();
    return window->pos();
}

std::optional<QRect> WindowSystemFrame(const QWidget* window)
{
#if ORVANA_HAVE_XCB
    if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->handle())
        return std::nullopt;
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return std::nullopt;
    const auto corner = Own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!corner)
        return std::nullopt;
    const QRect client(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
    const auto extents = Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, FrameExtentsAtom(connection), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        const auto* sides = static_cast<const quint32*>(xcb_get_property_value(extents.get()));
        // Left, right, top, bottom.
        return ToLogicalPixels(client.adjusted(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3])), window);
    }
    const std::optional<QRect> frame = AncestorFrame(connection, id);
    return frame ? std::optional(ToLogicalPixels(*frame, window)) : std::nullopt;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

} // namespace orvana
