#include "components/FramePosition.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace orvana {

namespace {

// Where a hidden window's frame goes when it is next shown. Until a window is framed Qt cannot know its frame,
// and a plain move would put the client area where the frame's corner belongs; a window manager also frames a
// window anew at each showing. So every showing asks the window manager itself to put the frame's corner at the
// place (north-west gravity), just before the native window is mapped: nothing to correct afterwards, nothing
// racing the frame's arrival.
class FrameCornerOnShow final : public QObject {
public:
    explicit FrameCornerOnShow(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    static FrameCornerOnShow* of(QWidget* window)
    {
        for (QObject* child : window->children()) {
            if (auto* existing = dynamic_cast<FrameCornerOnShow*>(child))
                return existing;
        }
        return new FrameCornerOnShow(window);
    }

    void setTarget(const QPoint& position) { m_target = position; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* handle = m_window->windowHandle();
        if (watched == handle) {
            // Sent by the native window just before it is mapped, after the widget has set its geometry.
            if (event->type() == QEvent::Show) {
                handle->removeEventFilter(this);
                handle->setFramePosition(m_target);
            }
        } else if (watched == m_window && handle) {
            if (event->type() == QEvent::Show) {
                handle->installEventFilter(this);
            } else if (event->type() == QEvent::Hide) {
                // Still the frame's place while it was shown (the user may have moved it): shown there again.
                m_target = m_window->frameGeometry().topLeft();
            }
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
    if (!window->isVisible())
        FrameCornerOnShow::of(window)->setTarget(position);
}

} // namespace orvana
