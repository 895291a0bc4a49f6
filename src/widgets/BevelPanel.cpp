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
    // At a fractional scale an edge covers part of a device pixel, blended as the designed panels were drawn.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const bool sunken = frameShadow() == QFrame::Sunken;
    const QColor topLeft = palette().color(sunken ? QPalette::Dark : QPalette::Light);
    const QColor bottomRight = palette().color(sunken ? QPalette::Light : QPalette::Dark);
    painter.fillRect(QRectF(area.left(), area.bottom() - 1, area.width(), 1), bottomRight);
    painter.fillRect(QRectF(area.right() - 1, area.top(), 1, area.height()), bottomRight);
    painter.fillRect(QRectF(area.left(), area.top(), area.width(), 1), topLeft);
    painter.fillRect(QRectF(area.left(), area.top(), 1, area.height()), topLeft);
}

} // namespace orvana
