#pragma once

#include <QFlags>
#include <QFont>
#include <QPainter>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace orvana {

// Text written piece by piece and line by line onto the pages of a printer (or any paged paint device), in
// the device's own units. Pieces of one line are aligned at their tops, a piece that reaches the right edge
// continues on the next line, and a line that leaves too little room below it starts a new page. The
// printable area is the page: no margin, header or footer is added.
//
// Failures raise OrvanaError "I/O error %d": kJobNotStarted when the job cannot begin, kWriteFailed when a
// piece, a line end, a page break or the end of the job fails.
class PrinterTextDevice {
public:
    enum FontStyleFlag { Regular = 0x0, Bold = 0x1, Italic = 0x2 };
    Q_DECLARE_FLAGS(FontStyle, FontStyleFlag)

    static constexpr int kWriteFailed = 101;
    static constexpr int kJobNotStarted = 103;

    PrinterTextDevice();
    // Ends a job still open, keeping what was drawn.
    ~PrinterTextDevice();
    PrinterTextDevice(const PrinterTextDevice&) = delete;
    PrinterTextDevice& operator=(const PrinterTextDevice&) = delete;

    // Starts the job and its first page; the device must outlive the job. failed, when given, tells whether
    // the printer behind the device has given up on the job, which counts as a failure to write.
    void open(QPagedPaintDevice* device, std::function<bool()> failed = {});
    void write(const QString& piece);
    void endLine();
    // Ends the last page and the job.
    void close();
    bool isOpen() const { return m_device != nullptr; }

    // The font of the pieces written from now on; the size is in points on paper.
    void setFontName(const QString& name);
    void setFontSize(int points);
    void setFontStyle(FontStyle style);
    const QFont& font() const { return m_font; }

    int x() const { return m_x; }
    int y() const { return m_y; }
    int lineHeight() const { return m_lineHeight; }
    int rightLimit() const { return m_rightLimit; }
    int bottomLimit() const { return m_bottomLimit; }

private:
    QFontMetrics currentMetrics();
    void draw(const QString& text, const QFontMetrics& metrics);
    void checkDevice() const;
    bool deviceFailed() const;
    [[noreturn]] static void raiseIoError(int number);

    QPagedPaintDevice* m_device = nullptr;
    std::function<bool()> m_failed;
    QPainter m_painter;
    QFont m_font;
    int m_x = 0;
    int m_y = 0;
    int m_rightLimit = 0;
    int m_bottomLimit = 0;
    int m_lineHeight = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PrinterTextDevice::FontStyle)

} // namespace orvana
