#include "widgets/GlyphButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace orvana {

GlyphButton::GlyphButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, never taken by a click: a click leaves the focus where the user's keys work.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void GlyphButton::setGlyph(const QIcon& glyph)
{
    m_glyph = glyph;
    update();
}

void GlyphButton::setGlyphSize(const QSize& size)
{
    m_glyphSize = size;
    updateGeometry();
    update();
}

void GlyphButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

void GlyphButton::setCaptionShadow(bool shadow)
{
    m_captionShadow = shadow;
    update();
}

QSize GlyphButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QString caption = QString(text()).remove(QLatin1Char('&'));
    return {qMax(m_glyphSize.width(), fm.horizontalAdvance(caption)) + 16, m_glyphSize.height() + fm.height() + 16};
}

void GlyphButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlyphButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    if (m_flat && !isDown() && !m_hovered)
        option.features |= QStyleOptionButton::Flat;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QFontMetrics fm = fontMetrics();
    const int textHeight = fm.height();
    const int spacing = 4;
    const int contentHeight = m_glyphSize.height() + spacing + textHeight;
    const int shift = isDown() ? 1 : 0;
    int top = (height() - contentHeight) / 2 + shift;

    const QRect glyphRect(QPoint((width() - m_glyphSize.width()) / 2 + shift, top), m_glyphSize);
    m_glyph.paint(&painter, glyphRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const QRect textRect(shift, top + m_glyphSize.height() + spacing, width(), textHeight);
    // The access key shows underlined, as the caption's ampersand asks.
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic;
    if (m_captionShadow) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawText(textRect.translated(1, 1), flags, text());
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    painter.drawText(textRect, flags, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace orvana
