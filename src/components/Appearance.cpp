#include "components/Appearance.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QResource>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace orvana {

namespace {

// An icon made the first time it is drawn or asked about, then kept (copies share it). It may come with one
// picture drawn ahead of time, in the normal state at that picture's device size, which is shown without making
// the icon. It draws as Qt's own pixmap and SVG icon engines do: the picture for the rectangle's device size.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make, QPixmap drawn = {})
        : m_state(std::make_shared<State>(State{std::move(make), {}, std::move(drawn)}))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    // Sizes here are in device pixels, as the made icon's own engine is asked at a ratio of 1.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (isDrawn(size, mode, state))
            return m_state->drawn;
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return m_state->drawn.isNull() && icon().isNull(); }
    QString iconName() override { return icon().name(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        QIcon icon;
        QPixmap drawn;
    };

    bool isDrawn(const QSize& size, QIcon::Mode mode, QIcon::State state) const
    {
        return !m_state->drawn.isNull() && mode == QIcon::Normal && state == QIcon::Off &&
               size == m_state->drawn.size();
    }

    const QIcon& icon()
    {
        if (m_state->make)
            m_state->icon = std::exchange(m_state->make, nullptr)();
        return m_state->icon;
    }

    std::shared_ptr<State> m_state;
};

// Fusion, whose menu bar overflow arrow is read only if a menu bar ever needs it. Qt reads it for every menu
// bar it makes, by letting its image reader guess the format, which loads every image-format plugin installed
// (and the libraries they need) before the first window can show.
class DesignedStyle : public QProxyStyle {
public:
    explicit DesignedStyle(QStyle* fusion) : QProxyStyle(fusion) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option || (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton))
            return QProxyStyle::standardIcon(which, option, widget);
        return QIcon(new DeferredIconEngine(
            [base = QPointer<QStyle>(baseStyle()), which, widget = QPointer<QWidget>(const_cast<QWidget*>(widget))] {
                return base ? base->standardIcon(which, nullptr, widget) : QIcon();
            }));
    }
};

// Raw premultiplied ARGB32 pixels the build drew (tools/render_icons.cpp), row after row, of a picture of that size.
// The resource is stored uncompressed, so the picture is read in place, without a copy.
QImage RawPixels(const QString& path, QSize size)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() != qint64(size.width()) * size.height() * 4)
        return {};
    return QImage(resource.data(), size.width(), size.height(), size.width() * 4, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans")});
}

void InstallDesignedAppearance()
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new DesignedStyle(fusion));
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    palette.setColor(QPalette::Button, QColor(240, 240, 240));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QApplication::setPalette(palette);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

void SetDesignedWindowFont(QWidget* window, int pixels)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    // Each part set, so that none is left to a font the desktop gives a kind of control.
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    window->setFont(font);
    // A control under a window with a style sheet takes no font from its window, only from the application:
    // each one without a font of its own is given the window's. A style sheet's font still wins where a control
    // has one.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isWindow() && !control->testAttribute(Qt::WA_SetFont))
            control->setFont(font);
    }
}

QPixmap ResourcePng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int side : {16, 32, 64, 128})
        icon.addPixmap(
            QPixmap::fromImage(RawPixels(QStringLiteral(":/icons/window/%1.argb").arg(side), QSize(side, side))));
    return icon;
}

QIcon ResourcePngIcon(const QString& path)
{
    return QIcon(new DeferredIconEngine([path] { return QIcon(ResourcePng(path)); }));
}

QIcon DrawnSvgIcon(const QString& svg, const QString& drawn, QSize size)
{
    return QIcon(new DeferredIconEngine([svg] { return QIcon(svg); }, QPixmap::fromImage(RawPixels(drawn, size))));
}

} // namespace orvana
