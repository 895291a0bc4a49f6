#include "components/FramePosition.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace orvana {

namespace {

// Before its first showing a window has no frame that Qt knows of, and on X11 Qt then puts the client area
// where the frame's corner should be (and a native window made with that meaning keeps it). So the place is
// set right as soon as the window manager has framed the window and told where it put it.
class FrameCornerAfterShow final : public QObject {
public:
    explicit FrameCornerAfterShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            m_target = window->pos();
        } else if (m_shown && (event->type() == QEvent::Move || event->type() == QEvent::Paint)) {
            // Framed once the window manager has reparented it; until then Qt reports no frame at all.
            const QWindow* handle = window->windowHandle();
            if (handle && !handle->frameMargins().isNull()) {
                if (window->pos() != m_target)
                    window->move(m_target); // the frame is known now, so Qt moves the client area accordingly
                finish(window);
            }
        }
        return false;
    }

private:
    void finish(QWidget* window)
    {
        window->removeEventFilter(this);
        deleteLater();
    }

    bool m_shown = false;
    QPoint m_target;
};

} // namespace

void MoveFrameTo(QWidget* window, const QPoint& position)
{
    window->move(position);
    const QWindow* handle = window->windowHandle();
    if (window->isVisible() || (handle && !handle->frameMargins().isNull()))
        return; // Qt knows the frame
    const QObjectList& children = window->children();
    if (std::none_of(children.cbegin(), children.cend(),
                     [](const QObject* child) { return dynamic_cast<const FrameCornerAfterShow*>(child); }))
        new FrameCornerAfterShow(window);
}

} // namespace orvana
