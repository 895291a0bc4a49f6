#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

class QWidget;

namespace orvana {

// Pulls a top-level window flush against its monitor's work area when the user leaves it within a few pixels
// of an edge, so it can be lined up with the screen without pixel hunting. Where the program itself places the
// window (a stored position) is left alone.
class ScreenSnap : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDistance = 10;

    // Watches window, which also owns this object.
    explicit ScreenSnap(QWidget* window, int distance = kDefaultDistance);

    // Where a window whose frame is frame ends up in workArea: each edge within distance of the work
    // area's matching edge moves onto it; the left and top edges win over the right and bottom ones.
    static QPoint snappedPosition(const QRect& frame, const QRect& workArea, int distance);

    // Where a window whose frame has this corner and size stands wholly on a screen: on the work area of the screen it
    // overlaps most, or of the nearest one when it overlaps none, moved as little as it takes; a window larger than the
    // area keeps its top-left corner (the title bar) on it. A frame that fits stays where it is.
    static QPoint keptOnScreen(const QPoint& corner, const QSize& size, const QList<QRect>& workAreas);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void snap();

    QWidget* m_window;
    int m_distance;
    // The window manager reports a drag as a stream of moves; snapping waits for the stream to pause
    // rather than fight the pointer on every step.
    QTimer m_settle;
    // The frame's corner where the program itself last placed the window.
    QPoint m_placedAt;
};

} // namespace orvana
