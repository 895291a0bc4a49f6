#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

namespace orvana {

// A picture drawn from a vector resource, stretched to the widget's frame or drawn at its own size
// in the top-left corner, so it stays sharp at any screen scale. It is drawn by Qt's SVG image plugin,
// which is loaded with the first window that shows a picture, not with the program: the main window has none.
class SvgPicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    explicit SvgPicture(QWidget* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_source;
    QSize m_defaultSize; // invalid when the source cannot be read
    QPixmap m_drawn;     // at the size last painted, in device pixels
    bool m_stretch = true;
};

} // namespace orvana
