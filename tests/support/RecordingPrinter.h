#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

namespace orvana::test {

// A printer that keeps what is drawn on it instead of printing it: every piece of text with its font, its
// baseline position and its page. The printable area and the resolution are the test's choice. A page
// break runs onPageBreak when set, whose result is the page break's (false: the page could not be ended).
class RecordingPrinter : public QPrinter {
public:
    struct Piece {
        int page = 1;
        QString text;
        QFont font;
        QPointF baseline;
    };

    RecordingPrinter(int width, int height, int dpi = 600);
    ~RecordingPrinter() override;

    const QList<Piece>& pieces() const { return m_pieces; }
    // Pages begun so far.
    int pageCount() const { return m_pages; }
    // The top of a piece: its baseline less its font's ascent on this printer.
    int top(const Piece& piece) const;
    // The texts of the pieces, in the order drawn.
    QStringList texts() const;

    std::function<bool()> onPageBreak;

    bool newPage() override;
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;

    std::unique_ptr<Engine> m_engine;
    QList<Piece> m_pieces;
    int m_pages = 1;
    int m_width;
    int m_height;
    int m_dpi;
};

} // namespace orvana::test
