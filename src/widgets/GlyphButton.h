#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace orvana {

// A large button with a picture above its caption, a hand cursor, an access key taken from the
// caption's ampersand and a focus frame.
class GlyphButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QIcon glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(QSize glyphSize READ glyphSize WRITE setGlyphSize)
    Q_PROPERTY(bool flat READ isFlat WRITE setFlat)
    Q_PROPERTY(bool captionShadow READ captionShadow WRITE setCaptionShadow)

public:
    explicit GlyphButton(QWidget* parent = nullptr);

    QIcon glyph() const { return m_glyph; }
    void setGlyph(const QIcon& glyph);
    QSize glyphSize() const { return m_glyphSize; }
    void setGlyphSize(const QSize& size);
    bool isFlat() const { return m_flat; }
    void setFlat(bool flat);
    bool captionShadow() const { return m_captionShadow; }
    void setCaptionShadow(bool shadow);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QIcon m_glyph;
    QSize m_glyphSize{32, 32};
    bool m_flat = false;
    bool m_captionShadow = false;
    bool m_hovered = false;
};

} // namespace orvana
