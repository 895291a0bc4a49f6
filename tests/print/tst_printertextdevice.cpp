#include "components/ErrorBox.h"
#include "components/PrinterTextDevice.h"
#include "support/RecordingPrinter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvana;
using orvana::test::RecordingPrinter;
using Style = PrinterTextDevice::FontStyle;

namespace {

constexpr int kDpi = 600;

struct PrintFont {
    int points;
    Style style;
};

void applyFont(PrinterTextDevice& device, PrintFont face)
{
    device.setFontName(QStringLiteral("Arial"));
    device.setFontSize(face.points);
    device.setFontStyle(face.style);
}

QFontMetrics metricsOn(const RecordingPrinter& printer, PrintFont face)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(face.points);
    font.setBold(face.style.testFlag(PrinterTextDevice::Bold));
    font.setItalic(face.style.testFlag(PrinterTextDevice::Italic));
    return QFontMetrics(font, &printer);
}

const PrintFont kRegular10{10, PrinterTextDevice::Regular};
const PrintFont kBold10{10, PrinterTextDevice::Bold};
const PrintFont kBold12{12, PrinterTextDevice::Bold};
const PrintFont kBoldItalic12{12, PrinterTextDevice::Bold | PrinterTextDevice::Italic};

} // namespace

Q_DECLARE_METATYPE(PrintFont)

class TestPrinterTextDevice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void piecesAlignAtTheirTops_data();
    void piecesAlignAtTheirTops();
    void slightlyTallerPieceKeepsLineHeight();
    void emptyLineAdvancesByCellHeight_data();
    void emptyLineAdvancesByCellHeight();
    void pieceBreaksAtRightEdge();
    void characterWiderThanLineStillPrints();
    void pageBreak_data();
    void pageBreak();
    void sizesAreInPointsOnPaper();
    void ioErrors();
};

void TestPrinterTextDevice::initTestCase()
{
    orvana::test::SetUpLikeTheProgram();
}

void TestPrinterTextDevice::piecesAlignAtTheirTops_data()
{
    QTest::addColumn<QList<PrintFont>>("fonts");
    QTest::addColumn<int>("tallestPiece");

    QTest::newRow("small then tall") << QList<PrintFont>{kRegular10, kBold10, kBold12} << 2;
    QTest::newRow("tall then small") << QList<PrintFont>{kBold12, kRegular10} << 0;
    QTest::newRow("one font") << QList<PrintFont>{kRegular10, kRegular10, kRegular10} << 0;
}

// Pieces of one line share their top; the line is as high as its tallest piece plus 2 dots, and the next
// line starts that far below.
void TestPrinterTextDevice::piecesAlignAtTheirTops()
{
    QFETCH(QList<PrintFont>, fonts);
    QFETCH(int, tallestPiece);

    RecordingPrinter printer(4000, 6000, kDpi);
    PrinterTextDevice device;
    device.open(&printer);
    int expectedX = 0;
    for (int i = 0; i < fonts.size(); ++i) {
        applyFont(device, fonts[i]);
        const QString text = QStringLiteral("Piece %1 - ").arg(i);
        device.write(text);
        const RecordingPrinter::Piece& drawn = printer.pieces().last();
        QCOMPARE(drawn.text, text);
        QCOMPARE(qRound(drawn.baseline.x()), expectedX);
        QCOMPARE(printer.top(drawn), 0);
        expectedX += metricsOn(printer, fonts[i]).horizontalAdvance(text);
    }
    const int lineHeight = metricsOn(printer, fonts[tallestPiece]).height() + 2;
    QCOMPARE(device.lineHeight(), lineHeight);

    device.endLine();
    QCOMPARE(device.x(), 0);
    QCOMPARE(device.y(), lineHeight);
    QCOMPARE(device.lineHeight(), 0);
    device.write(QStringLiteral("Next"));
    QCOMPARE(printer.top(printer.pieces().last()), lineHeight);
    QCOMPARE(qRound(printer.pieces().last().baseline.x()), 0);
    device.close();
}

// The line height grows only for a piece taller than the line height so far, which already has 2 dots added.
void TestPrinterTextDevice::slightlyTallerPieceKeepsLineHeight()
{
    // At 72 dpi one point more makes a piece one or two dots taller.
    RecordingPrinter printer(4000, 6000, 72);
    const PrintFont first{10, PrinterTextDevice::Regular};
    const PrintFont second{11, PrinterTextDevice::Regular};
    const int firstHeight = metricsOn(printer, first).height();
    const int secondHeight = metricsOn(printer, second).height();
    QVERIFY(secondHeight > firstHeight && secondHeight <= firstHeight + 2);

    PrinterTextDevice device;
    device.open(&printer);
    applyFont(device, first);
    device.write(QStringLiteral("Label - "));
    applyFont(device, second);
    device.write(QStringLiteral("value"));
    QCOMPARE(device.lineHeight(), firstHeight + 2);
    device.endLine();
    QCOMPARE(device.y(), firstHeight + 2);
}

void TestPrinterTextDevice::emptyLineAdvancesByCellHeight_data()
{
    QTest::addColumn<PrintFont>("font");
    QTest::newRow("Arial 12 bold italic") << kBoldItalic12;
    QTest::newRow("Arial 10 regular") << kRegular10;
}

void TestPrinterTextDevice::emptyLineAdvancesByCellHeight()
{
    QFETCH(PrintFont, font);

    RecordingPrinter printer(4000, 6000, kDpi);
    PrinterTextDevice device;
    device.open(&printer);
    // The font of the line before does not matter: only the one in force when the empty line ends.
    applyFont(device, kBold12);
    device.write(QStringLiteral("Heading"));
    device.endLine();
    const int afterText = device.y();
    applyFont(device, font);
    device.endLine();
    const int cell = metricsOn(printer, font).height();
    QCOMPARE(device.y() - afterText, cell);
    device.endLine();
    QCOMPARE(device.y() - afterText, 2 * cell);
    device.write(QStringLiteral("Text"));
    QCOMPARE(printer.top(printer.pieces().last()), afterText + 2 * cell);
    device.endLine();
    QCOMPARE(device.y() - afterText, 3 * cell + 2);
    QCOMPARE(printer.pieces().size(), 2);
}

// A piece too wide for the room left breaks after the last character that fits, wherever that is in a word,
// and goes on from the left edge of the next line, as often as it needs.
void TestPrinterTextDevice::pieceBreaksAtRightEdge()
{
    RecordingPrinter printer(900, 6000, kDpi);
    PrinterTextDevice device;
    device.open(&printer);
    applyFont(device, kRegular10);
    const QFontMetrics metrics = metricsOn(printer, kRegular10);
    const QString label = QStringLiteral("Label: ");
    const QString piece = QStringLiteral("The quick brown fox jumps over the lazy dog, then naps in the sun.");
    device.write(label);
    device.write(piece);

    const QList<RecordingPrinter::Piece>& pieces = printer.pieces();
    QVERIFY(pieces.size() >= 4);
    QString joined;
    int room = printer.width() - metrics.horizontalAdvance(label);
    const int lineHeight = metrics.height() + 2;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& part = pieces[i].text;
        joined += part;
        QCOMPARE(printer.top(pieces[i]), int(i - 1) * lineHeight);
        QCOMPARE(qRound(pieces[i].baseline.x()), i == 1 ? metrics.horizontalAdvance(label) : 0);
        QVERIFY(metrics.horizontalAdvance(part) <= room);
        if (i + 1 < pieces.size())
            QVERIFY2(metrics.horizontalAdvance(part + pieces[i + 1].text.front()) > room, qPrintable(part));
        room = printer.width();
    }
    QCOMPARE(joined, piece);
    QCOMPARE(device.x(), metrics.horizontalAdvance(pieces.last().text));
    QCOMPARE(device.y(), int(pieces.size() - 2) * lineHeight);
}

void TestPrinterTextDevice::characterWiderThanLineStillPrints()
{
    RecordingPrinter printer(10, 6000, kDpi);
    PrinterTextDevice device;
    device.open(&printer);
    applyFont(device, kBold12);
    device.write(QStringLiteral("WM"));
    QCOMPARE(printer.texts(), (QStringList{QStringLiteral("W"), QStringLiteral("M")}));
    QCOMPARE(printer.top(printer.pieces()[1]), metricsOn(printer, kBold12).height() + 2);
}

void TestPrinterTextDevice::pageBreak_data()
{
    QTest::addColumn<bool>("emptyLines");
    QTest::addColumn<int>("slack");
    QTest::addColumn<bool>("breaks");

    // After the fourth line y lies at the page's bottom limit less the slack, or less twice the line's
    // height and the slack for lines of text.
    QTest::newRow("text, exactly at the limit") << false << 0 << false;
    QTest::newRow("text, one dot past the limit") << false << -1 << true;
    QTest::newRow("empty, exactly at the bottom") << true << 0 << false;
    QTest::newRow("empty, one dot past the bottom") << true << -1 << true;
}

void TestPrinterTextDevice::pageBreak()
{
    QFETCH(bool, emptyLines);
    QFETCH(int, slack);
    QFETCH(bool, breaks);

    constexpr int lines = 4;
    RecordingPrinter probe(4000, 6000, kDpi);
    const int cell = metricsOn(probe, kRegular10).height();
    const int step = emptyLines ? cell : cell + 2;
    const int bottom = lines * step + (emptyLines ? 0 : 2 * step) + slack;

    RecordingPrinter printer(4000, bottom, kDpi);
    PrinterTextDevice device;
    device.open(&printer);
    applyFont(device, kRegular10);
    for (int i = 0; i < lines; ++i) {
        if (!emptyLines)
            device.write(QStringLiteral("Line %1").arg(i));
        device.endLine();
        QCOMPARE(printer.pageCount(), breaks && i == lines - 1 ? 2 : 1);
    }
    QCOMPARE(device.y(), breaks ? 0 : lines * step);
    device.write(QStringLiteral("After"));
    const RecordingPrinter::Piece& after = printer.pieces().last();
    QCOMPARE(after.page, breaks ? 2 : 1);
    QCOMPARE(printer.top(after), breaks ? 0 : lines * step);
    device.close();
}

// Point sizes become dots at the printer's own resolution.
void TestPrinterTextDevice::sizesAreInPointsOnPaper()
{
    int heights[2] = {};
    const int resolutions[2] = {300, 1200};
    for (int i = 0; i < 2; ++i) {
        RecordingPrinter printer(4000, 6000, resolutions[i]);
        PrinterTextDevice device;
        device.open(&printer);
        applyFont(device, kBold12);
        device.write(QStringLiteral("Obstetric"));
        QCOMPARE(printer.pieces().last().font.pointSize(), 12);
        heights[i] = device.lineHeight() - 2;
    }
    // 12 pt of Liberation Sans is about 14 pt from the top of its ascent to the bottom of its descent.
    QVERIFY2(qAbs(heights[0] - 14 * 300 / 72) <= 3, QByteArray::number(heights[0]));
    QVERIFY2(qAbs(heights[1] - 4 * heights[0]) <= 4, QByteArray::number(heights[1]));
}

void TestPrinterTextDevice::ioErrors()
{
    // A job that cannot start: the printer's output file lies under a regular file, not a folder.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("not-a-folder/report.pdf")));
    PrinterTextDevice device;
    try {
        device.open(&pdf);
        QFAIL("the job started");
    } catch (const OrvanaError& error) {
        QCOMPARE(error.message(), QStringLiteral("I/O error 103"));
    }
    QVERIFY(!device.isOpen());

    // A page that cannot be ended: the failure comes from the line end that needed the new page.
    RecordingPrinter printer(4000, 600, kDpi);
    printer.onPageBreak = [] { return false; };
    PrinterTextDevice job;
    job.open(&printer);
    applyFont(job, kRegular10);
    int written = 0;
    try {
        for (; written < 20; ++written) {
            job.write(QStringLiteral("Line %1").arg(written));
            job.endLine();
        }
        QFAIL("no page break failed");
    } catch (const OrvanaError& error) {
        QCOMPARE(error.message(), QStringLiteral("I/O error 101"));
    }
    QVERIFY(written > 0);
    QCOMPARE(printer.pieces().size(), written + 1);

    // A printer that gives up on the job while it is drawn: the next piece fails, and so does a job that
    // starts on a printer that has already given up.
    RecordingPrinter aborting(4000, 6000, kDpi);
    bool aborted = false;
    PrinterTextDevice abortedJob;
    abortedJob.open(&aborting, [&] { return aborted; });
    abortedJob.write(QStringLiteral("Before"));
    aborted = true;
    try {
        abortedJob.write(QStringLiteral("After"));
        QFAIL("the aborted job went on");
    } catch (const OrvanaError& error) {
        QCOMPARE(error.message(), QStringLiteral("I/O error 101"));
    }
    try {
        abortedJob.close();
        QFAIL("the aborted job ended well");
    } catch (const OrvanaError& error) {
        QCOMPARE(error.message(), QStringLiteral("I/O error 101"));
    }
    QVERIFY(!abortedJob.isOpen());
    PrinterTextDevice lateJob;
    try {
        lateJob.open(&aborting, [] { return true; });
        QFAIL("the job started");
    } catch (const OrvanaError& error) {
        QCOMPARE(error.message(), QStringLiteral("I/O error 103"));
    }
    QVERIFY(!lateJob.isOpen());
}

QTEST_MAIN(TestPrinterTextDevice)
#include "tst_printertextdevice.moc"
