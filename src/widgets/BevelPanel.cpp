#include "widgets/BevelPanel.h"

#include <QPainter>

namespace orvana {

BevelPanel::BevelPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    const bool sunken = frameShadow() == QFrame::Sunken;
    const QColor topLeft = palette().color(sunken ? QPalette::Dark : QPalette::Light);
    const QColor bottomRight = palette().color(sunken ? QPalette::Light : QPalette::Dark);
    painter.fillRect(area.left(), area.bottom(), area.width(), 1, bottomRight);
    painter.fillRect(area.right(), area.top(), 1, area.height(), bottomRight);
    painter.fillRect(area.left(), area.top(), area.width(), 1, topLeft);
    painter.fillRect(area.left(), area.top(), 1, area.height(), topLeft);
}

} // namespace orvana
