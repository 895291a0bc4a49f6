#pragma once

#include <QFrame>

namespace orvana {

// A panel framed by a one-pixel bevel, sunken or raised as its frame shadow says, in its palette's dark and
// light shades. The top and left edges run the whole length, so the top-right and bottom-left corners take
// their shade, as the designed panels are drawn.
class BevelPanel : public QFrame {
    Q_OBJECT

public:
    explicit BevelPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvana
