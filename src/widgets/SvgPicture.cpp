#include "widgets/SvgPicture.h"

#include <QAccessibleWidget>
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
    m_renderer.load(source);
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
    return m_renderer.isValid() ? m_renderer.defaultSize() : QSize(32, 32);
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    if (!m_renderer.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect target = m_stretch ? rect() : QRect(QPoint(0, 0), m_renderer.defaultSize());
    m_renderer.render(&painter, target);
}

} // namespace orvana
