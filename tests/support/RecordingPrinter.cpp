/*
 * Pairs a QPrinter with a private paint engine that does nothing but append each text item to the
 * printer's piece list, tagged with the current page number. metric reports the test's width,
 * height and resolution, so layout code measures the page as it would on a real device. newPage
 * advances the counter that later pieces take.
 */
#include "support/RecordingPrinter.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QTextItem>

namespace orvana::test {

class RecordingPrinter::Engine final : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating anything and passes drawing straight to
    // this engine.
    explicit Engine(RecordingPrinter& printer) : QPaintEngine(AllFeatures), m_printer(printer) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Pixmaps and all other drawing are dropped; only text is kept.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        // The page is read when the text is drawn, so text after a successful newPage carries the
        // next number.
        m_printer.m_pieces.append({m_printer.m_pages, textItem.text(), textItem.font(), p});
    }
    Type type() const override { return User; }

private:
    RecordingPrinter& m_printer;
};

RecordingPrinter::RecordingPrinter(int width, int height, int dpi)
    : QPrinter(QPrinter::HighResolution), m_engine(std::make_unique<Engine>(*this)), m_width(width), m_height(height),
      m_dpi(dpi)
{
}

RecordingPrinter::~RecordingPrinter() = default;

int RecordingPrinter::top(const Piece& piece) const
{
    // Example: a baseline at y 100.4 rounds to 100; with an ascent of 40 the top is 60.
    return qRound(piece.baseline.y()) - QFontMetrics(piece.font, this).ascent();
}

QStringList RecordingPrinter::texts() const
{
    QStringList list;
    for (const Piece& piece : m_pieces)
        list.append(piece.text);
    return list;
}

bool RecordingPrinter::newPage()
{
    // Without onPageBreak every break succeeds; a false result leaves the page count as it was.
    const bool ended = onPageBreak ? onPageBreak() : true;
    if (ended)
        ++m_pages;
    return ended;
}

QPaintEngine* RecordingPrinter::paintEngine() const
{
    return m_engine.get();
}

int RecordingPrinter::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        // Millimetres from pixels: 4960 px at 600 dpi is 4960 × 25.4 / 600 ≈ 209.97, rounded to
        // 210.
        return qRound(m_width * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_height * 25.4 / m_dpi);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return qRound(devicePixelRatioFScale());
    default:
        return QPrinter::metric(metric);
    }
}

} // namespace orvana::test
