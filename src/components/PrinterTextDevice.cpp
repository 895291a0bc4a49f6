#include "components/PrinterTextDevice.h"

#include "components/ErrorBox.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPalette>
#include <QTextBoundaryFinder>

#include <utility>

namespace orvana {

namespace {

// The longest start of text, ending between two characters, that is at most room wide; 0 when not even one
// character fits.
qsizetype fittingLength(const QFontMetrics& metrics, const QString& text, int room)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype end = 0;
    while ((end = finder.toPreviousBoundary()) > 0) {
        if (metrics.horizontalAdvance(text.first(end)) <= room)
            return end;
    }
    return 0;
}

qsizetype firstCharacterLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return std::max<qsizetype>(finder.toNextBoundary(), 1);
}

} // namespace

PrinterTextDevice::PrinterTextDevice() = default;

PrinterTextDevice::~PrinterTextDevice()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PrinterTextDevice::open(QPagedPaintDevice* device, std::function<bool()> failed)
{
    Q_ASSERT(!isOpen());
    if (!m_painter.begin(device))
        raiseIoError(kJobNotStarted);
    m_device = device;
    m_failed = std::move(failed);
    if (deviceFailed()) {
        m_device = nullptr;
        m_painter.end();
        raiseIoError(kJobNotStarted);
    }
    // The toolkit's fonts print in the window-text colour.
    m_painter.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    m_x = 0;
    m_y = 0;
    m_lineHeight = 0;
    m_rightLimit = device->width();
    m_bottomLimit = device->height();
}

void PrinterTextDevice::write(const QString& piece)
{
    if (!isOpen())
        raiseIoError(kJobNotStarted);
    const QFontMetrics metrics = currentMetrics();
    QString rest = piece;
    while (metrics.horizontalAdvance(rest) > m_rightLimit - m_x) {
        qsizetype fits = fittingLength(metrics, rest, m_rightLimit - m_x);
        // A character wider than the whole line still goes out on a line of its own, or the piece never ends.
        if (fits == 0 && m_x == 0)
            fits = firstCharacterLength(rest);
        draw(rest.first(fits), metrics);
        endLine();
        rest.remove(0, fits);
    }
    draw(rest, metrics);
    checkDevice();
}

void PrinterTextDevice::endLine()
{
    if (!isOpen())
        raiseIoError(kJobNotStarted);
    const int ended = m_lineHeight;
    m_x = 0;
    // Nothing drawn: the line is as high as a character cell of the current font.
    m_y += ended != 0 ? ended : currentMetrics().height();
    // A line of text must leave room for two more like it; an empty line may reach the bottom.
    const int limit = ended != 0 ? m_bottomLimit - 2 * ended : m_bottomLimit;
    if (m_y > limit) {
        if (!m_device->newPage())
            raiseIoError(kWriteFailed);
        m_y = 0;
    }
    m_lineHeight = 0;
    checkDevice();
}

void PrinterTextDevice::close()
{
    if (!isOpen())
        return;
    m_device = nullptr;
    const bool ended = m_painter.end();
    if (!ended || deviceFailed())
        raiseIoError(kWriteFailed);
}

void PrinterTextDevice::setFontName(const QString& name)
{
    m_font.setFamily(name);
}

void PrinterTextDevice::setFontSize(int points)
{
    m_font.setPointSize(points);
}

void PrinterTextDevice::setFontStyle(FontStyle style)
{
    m_font.setBold(style.testFlag(Bold));
    m_font.setItalic(style.testFlag(Italic));
}

QFontMetrics PrinterTextDevice::currentMetrics()
{
    // Measured on the device itself, so sizes in points turn into dots at the device's resolution.
    m_painter.setFont(m_font);
    return m_painter.fontMetrics();
}

void PrinterTextDevice::draw(const QString& text, const QFontMetrics& metrics)
{
    if (text.isEmpty())
        return;
    m_painter.drawText(QPoint(m_x, m_y + metrics.ascent()), text);
    m_x += metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    if (textHeight > m_lineHeight)
        m_lineHeight = textHeight + 2;
}

void PrinterTextDevice::checkDevice() const
{
    if (!m_painter.isActive() || deviceFailed())
        raiseIoError(kWriteFailed);
}

bool PrinterTextDevice::deviceFailed() const
{
    return m_failed && m_failed();
}

void PrinterTextDevice::raiseIoError(int number)
{
    throw OrvanaError(QStringLiteral("I/O error %1").arg(number));
}

} // namespace orvana
