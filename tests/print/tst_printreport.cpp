/*
 * Tests printing of the obstetric results report, from the pieces the report writer draws up to
 * the whole course the main window's button starts. The piece tests write straight to a
 * RecordingPrinter through PrinterTextDevice and check each piece's font and position. The course
 * tests go through ReportPrinter::printReport with queued answers: m_source supplies the printer,
 * m_dialog accepts or cancels, and the boxes supply the name and answer errors. Each test queues
 * those answers before printFromMainWindow and then reads back the recorded box requests, dialog
 * count and output. init rebuilds all three members for every test, so queued answers never carry
 * over between tests.
 */
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/PrinterTextDevice.h"
#include "components/Printing.h"
#include "gestation/GestationResults.h"
#include "support/QueuedPrintDialog.h"
#include "support/RecordingPrinter.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "ui/print/ReportPrinter.h"
#include "ui/print/ResultsReport.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPageSize>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvana;
using orvana::test::QueuedPrintDialog;
using orvana::test::RecordingPrinter;

namespace {

// The recording pages use 600 dots per inch, so one point is 600/72 dots when font metrics are
// taken on them.
constexpr int kDpi = 600;
// A4 at 600 dpi, less a printer's unprintable edges.
constexpr int kPageWidth = 4800;
constexpr int kPageHeight = 6800;

// 72 days separate these dates, which the report gives as 10 weeks and 2 days; the delivery date
// 280 days after 25 May, 1 March 2010, leaves 208 days, or 29 weeks and 5 days.
const DateValue kLmp = DateFromCivil(2009, 5, 25);
const DateValue kToday = DateFromCivil(2009, 8, 5);

// The expected pieces in examplePieces hold only for these two dates, so every test that compares
// text uses this call.
GestationResults exampleResults()
{
    return ComputeGestation(kLmp, kToday, true);
}

// line counts from 1 and takes the blank lines into account, so text sits on odd lines and even
// lines stay empty; points, bold and italic describe the Arial font the piece must be drawn in.
struct ExpectedPiece {
    int line;
    QString text;
    int points;
    bool bold;
    bool italic;
};

// The pieces appear in draw order, and tests index them alongside RecordingPrinter::pieces(), so
// their order matters as much as their text; several pieces may share one line.
QList<ExpectedPiece> examplePieces(const QString& name)
{
    return {
        {1, "Obstetric Printout for " + name + ", dated ", 12, true, false},
        {1, "Wednesday 5 August 2009", 12, true, false},
        {3, "Congratulations.....", 12, true, true},
        {5, "First day of Last Period - ", 10, false, false},
        {5, "Monday 25 May 2009", 10, true, false},
        {7, "Conception Date is on or around - ", 10, false, false},
        {7, "08 June 2009", 10, true, false},
        {9, "Your 2nd Trimester is expected to start on or around - ", 10, false, false},
        {9, "17 August 2009", 10, true, false},
        {11, "Your 3rd Trimester is expected to start on or around - ", 10, false, false},
        {11, "7 December 2009", 10, true, false},
        {13, "Most babies will probably arrive between - ", 10, false, false},
        {13, "8 February 2010", 10, true, false},
        {13, " and ", 10, true, false},
        {13, "15 March 2010", 10, true, false},
        {15, "At the moment, you are ", 10, false, false},
        {15, "10 weeks and  2 days pregnant.", 10, false, false},
        {17, "You still have ", 10, false, false},
        {17, "29 weeks and 5 days to that special Day!!!", 10, false, false},
        {19, "Your expected Delivery date is on or around ", 12, true, true},
        {19, "Monday 1 March 2010", 12, true, true},
    };
}

// Texts only, in draw order, compared against RecordingPrinter::texts() when fonts and positions
// are not under test.
QStringList exampleTexts(const QString& name)
{
    QStringList texts;
    for (const ExpectedPiece& piece : examplePieces(name))
        texts.append(piece.text);
    return texts;
}

QFont arial(int points, bool bold, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The font in force on the empty lines: line 2 follows the heading in 12 pt bold italic, the rest 10 pt.
QFont emptyLineFont(int line)
{
    return line == 2 ? arial(12, true, true) : arial(10, false, false);
}

// Runs pdfinfo and reads its "Pages:" field; with no match it returns -1, so a comparison with a
// real count then fails.
int pdfPageCount(const QString& path)
{
    const QString info = test::RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// An A4 high-resolution PDF printer written to path, handed out through m_source as if it were the
// system's default printer.
std::unique_ptr<QPrinter> pdfPrinter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(path);
    return printer;
}

// Keeps the requests of one kind in the order they were made.
QList<test::QueuedMessageBoxes::Request> requestsOfKind(const QList<test::QueuedMessageBoxes::Request>& requests,
                                                        MessageBoxes::Kind kind)
{
    QList<test::QueuedMessageBoxes::Request> found;
    for (const test::QueuedMessageBoxes::Request& request : requests) {
        if (request.kind == kind)
            found.append(request);
    }
    return found;
}

// An empty result means no standard error box was shown.
QStringList standardErrors(const QList<test::QueuedMessageBoxes::Request>& requests)
{
    QStringList texts;
    for (const test::QueuedMessageBoxes::Request& request : requestsOfKind(requests, MessageBoxes::Kind::StandardError))
        texts.append(request.text);
    return texts;
}

} // namespace

// Each slot gets fresh services, a fresh print dialog and the fixed date from init, and cleanup
// takes them down again, so a test sees only its own box requests and dialog count.
class TestPrintReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void examplePieceByPiece();
    void examplePrintedToPdf();
    void namesPrintAsTyped_data();
    void namesPrintAsTyped();
    void longNameContinuesOnNextLine();
    void shortPageBreaksToNewPage();
    void cancelEndsSilently_data();
    void cancelEndsSilently();
    void noDefaultPrinter();
    void ioErrorWhenJobCannotStart();
    void ioErrorWhilePrintingKeepsWhatWasDrawn();
    void secondReportWhilePrintingIsRefused();
    void coreDoesNotNeedPrintSupport();

private:
    // Prints the example report through the whole course, as the main window's button does; the standard
    // error box shows what failed.
    void printFromMainWindow(const GestationResults& results = exampleResults());
    // Each report goes to a fresh recording page; printer points at the last one once its job has begun.
    void printOnRecordingPage(RecordingPrinter*& printer);

    // Where the printer of each report comes from (the system's default printer, as far as the module knows).
    std::function<std::unique_ptr<QPrinter>()> m_source;
    // Shared with the services, so a test can queue accept or cancel on it before printing and
    // count afterwards how often it was shown.
    std::shared_ptr<QueuedPrintDialog> m_dialog;
    std::unique_ptr<test::TestServices> m_services;
};

void TestPrintReport::printFromMainWindow(const GestationResults& results)
{
    // A null parent and the test's own boxes; any failure the course reports is recorded as a
    // standard error request rather than shown.
    RunGuarded(m_services->boxes(), nullptr, [&] { ReportPrinter::printReport(*m_services, nullptr, results); });
}

void TestPrintReport::printOnRecordingPage(RecordingPrinter*& printer)
{
    // The lambda captures the caller's pointer by reference, so that variable must stay alive for
    // every report printed in the test; ownership goes with the returned unique_ptr, and the raw
    // pointer only observes it.
    m_source = [&printer] {
        auto recording = std::make_unique<RecordingPrinter>(kPageWidth, kPageHeight, kDpi);
        printer = recording.get();
        return recording;
    };
}

void TestPrintReport::initTestCase()
{
    orvana::test::SetUpLikeTheProgram();
}

void TestPrintReport::init()
{
    // Fixing today makes every report dated Wednesday 5 August 2009, as examplePieces expects.
    orvana::test::SetToday(kToday);
    // By default no printer is found; noDefaultPrinter depends on this and changes nothing else.
    m_source = [] { return std::unique_ptr<QPrinter>(); };
    m_dialog = std::make_shared<QueuedPrintDialog>();
    // The services call m_source through this, so a test can replace m_source after the services
    // have been built.
    m_services = std::make_unique<test::TestServices>(
        PrintDoubles{[this] { return m_source(); }, m_dialog, std::chrono::seconds(15)});
    // Any error box answers OK at once; the tests read what it said from the recorded requests.
    m_services->boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    m_services->boxes().setNextAnswer(MessageBoxes::Answer::Ok);
}

void TestPrintReport::cleanup()
{
    // The services go first, while today is still fixed for anything that runs as they are torn
    // down.
    m_services.reset();
    orvana::test::ResetToday();
}

// Every piece with its font and place: pieces of a line share its top and follow each other; a line with
// text is its tallest piece plus 2 dots high, an empty line one character cell of the font in force.
void TestPrintReport::examplePieceByPiece()
{
    // The report is written straight to the device, with no prompt or dialog, so only
    // ResultsReport's layout is under test.
    RecordingPrinter printer(kPageWidth, kPageHeight, kDpi);
    {
        PrinterTextDevice device;
        device.open(&printer);
        ResultsReport::write(device, QStringLiteral("Jane Doe"), exampleResults(), kToday);
        // The device is closed inside the block before the recorded pieces are read.
        device.close();
    }

    const QList<ExpectedPiece> expected = examplePieces(QStringLiteral("Jane Doe"));
    const QList<RecordingPrinter::Piece>& pieces = printer.pieces();
    QCOMPARE(printer.texts(), exampleTexts(QStringLiteral("Jane Doe")));
    QCOMPARE(printer.pageCount(), 1);

    // top is the expected top of the current line in dots; next indexes expected and the recorded
    // pieces together, which is valid because their texts were already found equal.
    int top = 0;
    qsizetype next = 0;
    // The report's 19 lines: the 11 odd ones have text and the 8 even ones are empty.
    for (int line = 1; line <= 19; ++line) {
        int lineHeight = 0;
        int x = 0;
        for (; next < expected.size() && expected[next].line == line; ++next) {
            const ExpectedPiece& want = expected[next];
            const RecordingPrinter::Piece& got = pieces[next];
            const QByteArray where = QByteArray::number(line) + ": " + want.text.toUtf8();
            QVERIFY2(got.font.family() == QStringLiteral("Arial"), where);
            QVERIFY2(got.font.pointSize() == want.points, where);
            QVERIFY2(got.font.bold() == want.bold, where);
            QVERIFY2(got.font.italic() == want.italic, where);
            QVERIFY2(printer.top(got) == top, where);
            QVERIFY2(qRound(got.baseline.x()) == x, where);
            const QFontMetrics metrics(arial(want.points, want.bold, want.italic), &printer);
            x += metrics.horizontalAdvance(want.text);
            // For a 10 pt line with a plain and a bold piece of the same cell height h, the first
            // piece sets lineHeight to h + 2 and the second, being no taller than that, leaves it
            // unchanged.
            if (metrics.height() > lineHeight)
                lineHeight = metrics.height() + 2;
        }
        // An empty line adds just its font's cell height, with no 2 dots added.
        top += lineHeight != 0 ? lineHeight : QFontMetrics(emptyLineFont(line), &printer).height();
    }
    // Arial is printed in its metric twin.
    QCOMPARE(QFontInfo(pieces.first().font).family(), QStringLiteral("Liberation Sans"));
}

void TestPrintReport::examplePrintedToPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // Captured by reference: path must outlive the print, which it does because
    // printFromMainWindow returns only after the job ends.
    m_source = [&] { return pdfPrinter(path); };
    m_services->boxes().setNextInput(QStringLiteral("Jane Doe"));
    m_dialog->accept();

    printFromMainWindow();

    // A single request, the name prompt, shows that no error box appeared.
    const QList<test::QueuedMessageBoxes::Request> requests = m_services->boxes().takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].kind, MessageBoxes::Kind::Input);
    QCOMPARE(requests[0].caption, QStringLiteral("Input Box"));
    QCOMPARE(requests[0].text, QStringLiteral("Enter expectant mothers name below:"));
    QCOMPARE(m_dialog->takeShownCount(), 1);
    // The printing service must have left its busy state once the job finished, or the next report
    // would be refused.
    QVERIFY(!m_services->services().printing()->busy());

    // The text read back from the PDF must match the example report line for line.
    QCOMPARE(test::PdfLines(path), test::ExampleReportLines(QStringLiteral("Jane Doe")));
    QCOMPARE(pdfPageCount(path), 1);
    QCOMPARE(test::MissingReportFonts(path), QStringList());
}

void TestPrintReport::namesPrintAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("printed");

    // Names are neither trimmed nor rejected for being blank, only cut: a 300-character name
    // prints as its first 255.
    QTest::newRow("blanks only") << "   "
                                 << "   ";
    QTest::newRow("not trimmed") << "  Ann Lee "
                                 << "  Ann Lee ";
    QTest::newRow("at most 255 characters") << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
}

void TestPrintReport::namesPrintAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, printed);

    RecordingPrinter* printer = nullptr;
    printOnRecordingPage(printer);
    m_services->boxes().setNextInput(typed);
    m_dialog->accept();
    printFromMainWindow();

    QVERIFY(printer);
    const QStringList texts = printer->texts();
    const qsizetype greeting = texts.indexOf(QStringLiteral("Congratulations....."));
    // The heading is at least two pieces (name part and date) before the greeting, and a long name
    // can split it further, so all pieces before the greeting are joined.
    QVERIFY(greeting >= 2);
    QCOMPARE(texts.first(greeting).join(QString()),
             "Obstetric Printout for " + printed + ", dated Wednesday 5 August 2009");
    // None of these names may cause a standard error box.
    QVERIFY(standardErrors(m_services->boxes().takeRequests()).isEmpty());
}

// The heading breaks after the last character that fits and goes on from the left edge; everything below
// moves down by the lines it took.
void TestPrintReport::longNameContinuesOnNextLine()
{
    // 23 characters repeated 8 times, less the trailing blank, give a 183-character name, long
    // enough that the 12 pt bold heading must spill past 4800 dots.
    const QString name = QStringLiteral("Maximiliana Wilhelmina ").repeated(8).trimmed();
    RecordingPrinter shortName(kPageWidth, kPageHeight, kDpi);
    RecordingPrinter longName(kPageWidth, kPageHeight, kDpi);
    // Both reports are written the same way so that each piece of the long one can be matched with
    // its short counterpart.
    for (auto [printer, who] : {std::pair{&shortName, QStringLiteral("Jane Doe")}, std::pair{&longName, name}}) {
        PrinterTextDevice device;
        device.open(printer);
        ResultsReport::write(device, who, exampleResults(), kToday);
        device.close();
    }

    const QList<RecordingPrinter::Piece>& pieces = longName.pieces();
    const qsizetype greeting = longName.texts().indexOf(QStringLiteral("Congratulations....."));
    const QString heading = "Obstetric Printout for " + name + ", dated ";
    QCOMPARE(longName.texts().first(greeting).join(QString()), heading + "Wednesday 5 August 2009");

    const QFontMetrics metrics(arial(12, true, false), &longName);
    const QString& firstPart = pieces[0].text;
    QVERIFY(heading.startsWith(firstPart));
    // The first piece fits the width, but the same text with one more character of the heading
    // would not, which shows the break falls after the last character that fits.
    QVERIFY(metrics.horizontalAdvance(firstPart) <= kPageWidth);
    QVERIFY(metrics.horizontalAdvance(heading.first(firstPart.size() + 1)) > kPageWidth);
    const int lineHeight = metrics.height() + 2;
    QCOMPARE(longName.top(pieces[1]), lineHeight);
    QCOMPARE(qRound(pieces[1].baseline.x()), 0);

    // The top of the last heading piece, divided by one heading line's height, counts the extra
    // lines the long name took.
    const int extraLines = longName.top(pieces[greeting - 1]) / lineHeight;
    QVERIFY(extraLines >= 1);
    // The short heading is 2 pieces, so every piece from the greeting on sits greeting - 2 places
    // later in the long report.
    const qsizetype shift = greeting - 2;
    QCOMPARE(shortName.pieces().size() + shift, pieces.size());
    for (qsizetype i = 2; i < shortName.pieces().size(); ++i) {
        QCOMPARE(pieces[i + shift].text, shortName.pieces()[i].text);
        // Each piece below the heading has the same text and moves down by exactly the extra
        // heading lines.
        QCOMPARE(longName.top(pieces[i + shift]), shortName.top(shortName.pieces()[i]) + extraLines * lineHeight);
    }
}

void TestPrintReport::shortPageBreaksToNewPage()
{
    // 1000 dots is about 1.7 inches at 600 dpi, too short for the 19 lines, so the report has to
    // break onto more pages.
    constexpr int pageHeight = 1000;
    RecordingPrinter printer(kPageWidth, pageHeight, kDpi);
    {
        PrinterTextDevice device;
        device.open(&printer);
        ResultsReport::write(device, QStringLiteral("Jane Doe"), exampleResults(), kToday);
        device.close();
    }

    QCOMPARE(printer.texts(), exampleTexts(QStringLiteral("Jane Doe")));
    QVERIFY(printer.pageCount() >= 2);
    const QList<RecordingPrinter::Piece>& pieces = printer.pieces();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const int top = printer.top(pieces[i]);
        // A piece starts a page when it is the first or when its page number differs from the one
        // before.
        const bool pageStart = i == 0 || pieces[i - 1].page != pieces[i].page;
        // A page begins with the line after the break, which may be an empty one of 10 pt.
        if (pageStart)
            QVERIFY(top == 0 || top == QFontMetrics(arial(10, false, false), &printer).height());
        else
            QVERIFY(top >= printer.top(pieces[i - 1]));
        // The rule keeps room for two more lines below each line of text, so nothing runs off the page.
        QVERIFY(top + QFontMetrics(pieces[i].font, &printer).height() <= pageHeight);
    }
}

void TestPrintReport::cancelEndsSilently_data()
{
    QTest::addColumn<bool>("promptCancelled");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dialogCancelled");
    QTest::addColumn<int>("dialogsShown");

    // A cancelled prompt gives no name (nullopt); OK with an empty name ends the same way, and
    // neither shows the print dialog.
    QTest::newRow("Cancel at the prompt") << true << QString() << false << 0;
    QTest::newRow("OK with an empty name") << false << QString("") << false << 0;
    QTest::newRow("Cancel in the print dialog") << false << QString("Ann") << true << 1;
}

void TestPrintReport::cancelEndsSilently()
{
    QFETCH(bool, promptCancelled);
    QFETCH(QString, name);
    QFETCH(bool, dialogCancelled);
    QFETCH(int, dialogsShown);

    RecordingPrinter* printer = nullptr;
    printOnRecordingPage(printer);
    // nullopt stands for Cancel at the prompt.
    m_services->boxes().setNextInput(promptCancelled ? std::nullopt : std::optional<QString>(name));
    if (dialogCancelled)
        m_dialog->cancel();
    printFromMainWindow();

    const QList<test::QueuedMessageBoxes::Request> requests = m_services->boxes().takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].kind, MessageBoxes::Kind::Input);
    QCOMPARE(m_dialog->takeShownCount(), dialogsShown);
    // printer stays null when no printer was ever made; when one was made, nothing may have been
    // drawn on it.
    if (printer)
        QVERIFY(printer->pieces().isEmpty());

    // The next report starts again from the name.
    m_services->boxes().setNextInput(std::nullopt);
    printFromMainWindow();
    QCOMPARE(requestsOfKind(m_services->boxes().takeRequests(), MessageBoxes::Kind::Input).size(), 1);
}

void TestPrintReport::noDefaultPrinter()
{
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    printFromMainWindow();

    // m_source still returns its null printer from init, which yields this error before any dialog
    // is shown.
    QCOMPARE(standardErrors(m_services->boxes().takeRequests()),
             QStringList{QStringLiteral("There is no default printer currently selected.")});
    QCOMPARE(m_dialog->takeShownCount(), 0);
}

void TestPrintReport::ioErrorWhenJobCannotStart()
{
    QTemporaryDir dir;
    // A plain file named like the output folder makes the PDF path below it impossible to create,
    // so the job cannot begin.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_source = [&] { return pdfPrinter(dir.filePath(QStringLiteral("not-a-folder/report.pdf"))); };
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    m_dialog->accept();
    printFromMainWindow();

    // Exactly one standard error box, with this text.
    QCOMPARE(standardErrors(m_services->boxes().takeRequests()), QStringList{QStringLiteral("I/O error 103.")});
    QCOMPARE(m_dialog->takeShownCount(), 1);
    QVERIFY(!m_services->services().printing()->busy());

    // The failed job leaves nothing behind: the next one, to a file that can be written, prints.
    const QString good = dir.filePath(QStringLiteral("report.pdf"));
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    // The accept callback changes the chosen printer's output file to a writable path before the
    // job starts.
    m_dialog->accept([&](QPrinter& printer) { printer.setOutputFileName(good); });
    printFromMainWindow();
    QVERIFY(standardErrors(m_services->boxes().takeRequests()).isEmpty());
    QCOMPARE(test::PdfLines(good).value(0),
             QStringLiteral("Obstetric Printout for Ann, dated Wednesday 5 August 2009"));
}

namespace {

// A PDF printer whose pages cannot be ended, with a page too short for the whole report.
class PageBreakFailingPrinter : public QPrinter {
public:
    // A 210 by 50 mm page holds only a few of the report's lines, so a page break is needed and
    // newPage fails at the first one.
    explicit PageBreakFailingPrinter(const QString& path) : QPrinter(QPrinter::HighResolution)
    {
        setOutputFormat(QPrinter::PdfFormat);
        setPageSize(QPageSize(QSizeF(210, 50), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        setOutputFileName(path);
    }
    // Reports every page break as failed.
    bool newPage() override { return false; }
};

} // namespace

void TestPrintReport::ioErrorWhilePrintingKeepsWhatWasDrawn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    m_source = [&] { return std::make_unique<PageBreakFailingPrinter>(path); };
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    m_dialog->accept();
    printFromMainWindow();

    // The failed page break produces this exact error text and must still clear the busy state.
    QCOMPARE(standardErrors(m_services->boxes().takeRequests()), QStringList{QStringLiteral("I/O error 101.")});
    QVERIFY(!m_services->services().printing()->busy());
    // The job was closed: the file is a whole document with what was drawn before the failure.
    const QStringList lines = test::PdfLines(path);
    QCOMPARE(lines.value(0), QStringLiteral("Obstetric Printout for Ann, dated Wednesday 5 August 2009"));
    QVERIFY(lines.size() >= 2);
    // The delivery date is the report's last line, so its absence shows drawing stopped at the
    // failed break.
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("Delivery")));
    // Only the page drawn before the failure is in the file.
    QCOMPARE(pdfPageCount(path), 1);
}

// While a page is handed to the spooler the program keeps serving events; a report started then is refused
// before its name is asked for, and the first job completes.
void TestPrintReport::secondReportWhilePrintingIsRefused()
{
    RecordingPrinter* printer = nullptr;
    bool markedDuringPageBreak = false;
    int printersMade = 0;
    m_source = [&] {
        ++printersMade;
        // The 1000-dot page forces at least one page break, during which the hook below runs.
        auto recording = std::make_unique<RecordingPrinter>(kPageWidth, 1000, kDpi);
        printer = recording.get();
        recording->onPageBreak = [&] {
            // Only on the first break, so the nested report is tried once and cannot recurse again
            // from a later break.
            if (printer->pageCount() == 1) {
                markedDuringPageBreak = m_services->services().printing()->busy();
                // A second report started while the first is still in its page break.
                printFromMainWindow();
            }
            // Letting the break succeed lets the first job run to its end.
            return true;
        };
        return recording;
    };
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    m_dialog->accept();
    // What the second report would be given, were it asked.
    m_services->boxes().setNextInput(QStringLiteral("Bea"));
    // Queued second, this accept would only be used if the refused report reached the dialog; its
    // copy count of 3 would then show up.
    m_dialog->accept([](QPrinter& chosen) { chosen.setCopyCount(3); });
    printFromMainWindow();

    QVERIFY(printer);
    QVERIFY(markedDuringPageBreak);
    const QList<test::QueuedMessageBoxes::Request> requests = m_services->boxes().takeRequests();
    QCOMPARE(standardErrors(requests), QStringList{QStringLiteral("Printing in progress.")});
    // The name was asked only for the first report, so the refusal came before the prompt.
    QCOMPARE(requestsOfKind(requests, MessageBoxes::Kind::Input).size(), 1);
    QCOMPARE(m_dialog->takeShownCount(), 1);
    // The refused report asked for no printer of its own.
    QCOMPARE(printersMade, 1);
    QVERIFY(printer->pageCount() >= 2);
    QCOMPARE(printer->texts(), exampleTexts(QStringLiteral("Ann")));
    // A copy count of 1 shows the first job got the first accept and the second answer was never
    // taken.
    QCOMPARE(printer->copyCount(), 1);
    QVERIFY(!m_services->services().printing()->busy());
}

// Print support is loaded with the print module, on the first report, never with the program.
void TestPrintReport::coreDoesNotNeedPrintSupport()
{
    const QString bin = QStringLiteral(ORVANA_BINARY_DIR "/bin/");
    // readelf -d lists a binary's shared-library dependencies as NEEDED entries.
    for (const char* library : {"orvana", "liborvana_ui.so", "liborvana_components.so"}) {
        const QString needed = test::RunTool(QStringLiteral("readelf"), {QStringLiteral("-d"), bin + library});
        // Checks that readelf produced a real dynamic section, so the absence test below cannot
        // pass on empty output.
        QVERIFY2(needed.contains(QStringLiteral("NEEDED")), qPrintable(needed));
        QVERIFY2(!needed.contains(QStringLiteral("PrintSupport")), library);
    }
    const QString module = test::RunTool(QStringLiteral("readelf"), {QStringLiteral("-d"), bin + "liborvana_print.so"});
    // The print module is the one that must link the print support library.
    QVERIFY2(module.contains(QStringLiteral("libQt6PrintSupport")), qPrintable(module));
}

QTEST_MAIN(TestPrintReport)
#include "tst_printreport.moc"
