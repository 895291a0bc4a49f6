// Renders the program icon's PNG forms from their SVGs, with the same SVG renderer the program uses.
// Build and run from the source tree:
//   g++ -std=c++20 -fPIC tools/render_icons.cpp -o build/render_icons $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
//   QT_QPA_PLATFORM=offscreen build/render_icons resources/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

bool render(const QDir& dir, const QString& svg, const QString& png, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!svg.isEmpty()) {
        QSvgRenderer renderer(dir.filePath(svg));
        if (!renderer.isValid()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(dir.filePath(svg)));
            return false;
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    if (!image.save(dir.filePath(png))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(png)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/icons"));
    // The 16-pixel face has its own drawing: the 32-pixel one scaled down turns to mush.
    const bool ok = render(dir, "orvana.svg", "orvana-32.png", 32) &&
                    render(dir, "orvana-16.svg", "orvana-16.png", 16) &&
                    render(dir, QString(), "tray-empty-16.png", 16); // the dark phase of the flashing tray icon
    return ok ? 0 : 1;
}
