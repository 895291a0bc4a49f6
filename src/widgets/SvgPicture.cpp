#include "widgets/SvgPicture.h"

#include <QAccessibleWidget>
#include <QImageReader>
#include <QPainter>

namespace orvana {

namespace {

// Screen readers present a picture as a graphic with its accessible name, not as an empty pane.
QAccessibleInterface* PictureAccessibility(const QString& className, QObject* object)
{
    if (className == QLatin1String(SvgPicture::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent)
{
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(PictureAccessibility);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::setSource(const QString& source)
{
    m_source = source;
    m_defaultSize = QImageReader(source).size();
    m_drawn = {};
    updateGeometry();
    update();
}

void SvgPicture::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

QSize SvgPicture::sizeHint() const
{
    return m_defaultSize.isValid() ? m_defaultSize : QSize(32, 32);
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    if (!m_defaultSize.isValid())
        return;
    // Drawn afresh at the device's own resolution, never enlarged from a smaller drawing.
    const qreal ratio = devicePixelRatioF();
    const QSize device = ((m_stretch ? QSizeF(size()) : QSizeF(m_defaultSize)) * ratio).toSize();
    if (m_drawn.size() != device || m_drawn.devicePixelRatio() != ratio) {
        QImageReader reader(m_source);
        reader.setScaledSize(device);
        m_drawn = QPixmap::fromImage(reader.read());
        m_drawn.setDevicePixelRatio(ratio);
    }
    if (!m_drawn.isNull())
        QPainter(this).drawPixmap(QPointF(0, 0), m_drawn);
}

} // namespace orvana
