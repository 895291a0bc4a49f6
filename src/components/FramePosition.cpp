#include "components/FramePosition.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace orvana {

namespace {

// Until a window is framed Qt cannot know its frame, and a plain move would put the client area where the
// frame's corner belongs; a window manager also frames a window anew at each showing. So every showing asks the
// window manager itself to put the frame's corner at the window's place (north-west gravity), just before the
// native window is mapped: nothing to correct afterwards, nothing racing the frame's arrival.
class FrameCornerOnShow final : public QObject {
public:
    explicit FrameCornerOnShow(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    static void install(QWidget* window)
    {
        for (const QObject* child : window->children()) {
            if (dynamic_cast<const FrameCornerOnShow*>(child))
                return;
        }
        new FrameCornerOnShow(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        QWindow* handle = m_window->windowHandle();
        if (watched == m_window && handle) {
            // The frame's place, as far as Qt knows the frame: none at the first showing.
            m_target = m_window->pos();
            handle->installEventFilter(this);
        } else if (watched == handle) {
            // Sent by the native window just before it is mapped, after the widget has set its geometry.
            handle->removeEventFilter(this);
            handle->setFramePosition(m_target);
        }
        return false;
    }

private:
    QWidget* const m_window;
    QPoint m_target;
};

} // namespace

void MoveFrameTo(QWidget* window, const QPoint& position)
{
    window->move(position);
    FrameCornerOnShow::install(window);
}

} // namespace orvana
