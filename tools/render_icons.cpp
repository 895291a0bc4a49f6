// Renders the program icon's PNG forms from their SVGs, with the same SVG renderer the program uses.
// Build and run from the source tree:
//   g++ -std=c++20 -fPIC tools/render_icons.cpp -o build/render_icons $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
//   QT_QPA_PLATFORM=offscreen build/render_icons resources/icons
// The build also runs it to make the desktop icons of the hicolor theme:
//   render_icons --hicolor <icons dir> <output dir> <icon name>
// writes <output dir>/<N>x<N>/apps/<icon name>.png for each size the desktop asks for; and the window icon:
//   render_icons --window-icon <svg> <output dir>
// writes <output dir>/<N>.argb, raw pixels, for each size an X11 window manager is given of a scalable window icon;
// and one picture's raw pixels, as the SVG icon engine draws it at one size:
//   render_icons --icon-pixels <svg> <width> <height> <output file>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

bool render(const QDir& dir, const QString& svg, const QString& png, int side)
{
    if (!QDir().mkpath(QFileInfo(dir.filePath(png)).absolutePath())) {
        std::fprintf(stderr, "cannot make the folder of %s\n", qPrintable(dir.filePath(png)));
        return false;
    }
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

// The desktop's sizes. The 16-pixel one comes from the face redrawn on the pixel grid, as the tray's does.
bool renderHicolor(const QDir& icons, const QString& outDir, const QString& name)
{
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        const QString svg = icons.filePath(side == 16 ? QStringLiteral("orvana-16.svg") : QStringLiteral("orvana.svg"));
        const QString png = QStringLiteral("%1/%2x%2/apps/%3.png").arg(outDir).arg(side).arg(name);
        if (!render(QDir(), svg, png, side))
            return false;
    }
    return true;
}

// Writes an image as raw premultiplied ARGB 32-bit pixels in this machine's byte order, row after row: the
// format a pixmap keeps, so the program takes them as they are, with no decoding (as a PNG would need) and no
// conversion.
bool writeRaw(const QImage& image, const QString& path)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        if (file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes) != rowBytes) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

// Drawn by Qt's own SVG icon engine at one size, as the program would draw it, into <output file>.
bool renderIconPixels(const QIcon& icon, const QString& svg, QSize size, const QString& out)
{
    const QPixmap pixmap = icon.pixmap(size, 1.0);
    if (pixmap.size() != size) {
        std::fprintf(stderr, "cannot render %s at %dx%d\n", qPrintable(svg), size.width(), size.height());
        return false;
    }
    return writeRaw(pixmap.toImage(), out);
}

// The window icon, at the sizes Qt's X11 window code asks a scalable icon for, so that the program hands the
// window manager the very same pixels without reading an SVG at start: <output dir>/<N>.argb.
bool renderWindowIcon(const QString& svg, const QString& outDir)
{
    const QIcon icon(svg);
    for (const int side : {16, 32, 64, 128}) {
        if (!renderIconPixels(icon, svg, QSize(side, side), QStringLiteral("%1/%2.argb").arg(outDir).arg(side)))
            return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--hicolor")
        return renderHicolor(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]))
                   ? 0
                   : 1;
    if (argc == 4 && QByteArray(argv[1]) == "--window-icon")
        return renderWindowIcon(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc == 6 && QByteArray(argv[1]) == "--icon-pixels") {
        const QString svg = QString::fromLocal8Bit(argv[2]);
        const QSize size(QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
        return renderIconPixels(QIcon(svg), svg, size, QString::fromLocal8Bit(argv[5])) ? 0 : 1;
    }
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/icons"));
    // The 16-pixel face has its own drawing: the 32-pixel one scaled down turns to mush.
    const bool ok = render(dir, "orvana.svg", "orvana-32.png", 32) &&
                    render(dir, "orvana-16.svg", "orvana-16.png", 16) &&
                    render(dir, QString(), "tray-empty-16.png", 16); // the dark phase of the flashing tray icon
    return ok ? 0 : 1;
}
