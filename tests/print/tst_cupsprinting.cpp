#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/Printing.h"
#include "gestation/GestationResults.h"
#include "support/CupsServer.h"
#include "support/QueuedPrintDialog.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "ui/print/ReportPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <clocale>
#include <thread>

using namespace orvana;
using orvana::test::CupsServer;
using orvana::test::QueuedPrintDialog;

namespace {

const DateValue kLmp = DateFromCivil(2009, 5, 25);
const DateValue kToday = DateFromCivil(2009, 8, 5);

// Sets an environment variable for as long as this lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

int closedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// What the platform's print dialog offers while it waits for the server after its OK.
struct DialogWhileWaiting {
    bool okShut = false;
    bool cancelOpen = false;
    QString status;
};

DialogWhileWaiting dialogState(QDialog& dialog)
{
    DialogWhileWaiting state;
    auto* const buttons = dialog.findChild<QDialogButtonBox*>();
    if (buttons && buttons->button(QDialogButtonBox::Ok) && buttons->button(QDialogButtonBox::Cancel)) {
        state.okShut = !buttons->button(QDialogButtonBox::Ok)->isEnabled();
        state.cancelOpen = buttons->button(QDialogButtonBox::Cancel)->isEnabled();
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&dialog) && label->text().contains(QStringLiteral("print server")))
            state.status = label->text();
    }
    return state;
}

bool busyCursorShown()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

} // namespace

// The report through a real CUPS server of the test's own, as a user's print job goes.
class TestCupsPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportReachesThePrinter();
    void lineSeventeenAroundTheDay_data();
    void lineSeventeenAroundTheDay();
    void twoSidedChoiceReachesTheServer_data();
    void twoSidedChoiceReachesTheServer();
    void refusedJobIsReported_data();
    void refusedJobIsReported();
    void stoppedServerMeansNoPrinter();
    void pausedServerLeavesTheWindowsWorking();
    void silentServerIsReported();
    void dialogOffersNoPageRange();
    void dialogConfirmedWhileServerIsSilent();
    void dialogWaitingForSilentServer_data();
    void dialogWaitingForSilentServer();
    void lookupIsShownWhileServerIsSilent();
    void shutdownWhileServerIsStopped_data();
    void shutdownWhileServerIsStopped();
    void userDefaultPrinterComesFirst_data();
    void userDefaultPrinterComesFirst();
    void waitingReportIsReported_data();
    void waitingReportIsReported();
    void followedJobEndsOnTheServer_data();
    void followedJobEndsOnTheServer();
    void printerConnectingForAMomentIsNotReported();
    void chosenPrinterThatVanishedIsNotUsedAgain();
    void fullSpoolIsReported();
    void passwordAskedByTheServer_data();
    void passwordAskedByTheServer();

private:
    QString printedPdf() const { return m_server->folder() + QStringLiteral("/printed.pdf"); }

    // Reports from now on go through a new printing object: with the platform's own print dialog instead of
    // the queued one, and with a server that may stay silent for patience.
    void remakePrinting(bool realDialog, std::chrono::milliseconds patience = std::chrono::seconds(15));
    Printing& printing() const { return *m_services->services().printing(); }
    // Asks for one report for Ann as the main window's button does.
    void askForReport();
    // The same, with the print dialog confirmed with setup as the user's choices.
    void startReport(QueuedPrintDialog::Setup setup = {});
    // Waits until the report started last has ended: with a failure shown (returned), or with the dialog
    // answered and nothing being handed over any more.
    QStringList waitForOutcome();
    // The texts of the standard error boxes shown since the last call; the other boxes are kept for
    // otherBoxes().
    QStringList standardErrors();
    // The texts of the boxes of kind shown since the last call.
    QStringList otherBoxes(MessageBoxes::Kind kind);

    std::unique_ptr<CupsServer> m_server;
    std::shared_ptr<QueuedPrintDialog> m_dialog;
    std::unique_ptr<test::TestServices> m_services;
    int m_dialogsBefore = 0;
    QList<test::QueuedMessageBoxes::Request> m_otherBoxes;
};

QStringList TestCupsPrinting::standardErrors()
{
    QStringList texts;
    for (const test::QueuedMessageBoxes::Request& request : m_services->boxes().takeRequests()) {
        if (request.kind == MessageBoxes::Kind::StandardError)
            texts.append(request.text);
        else
            m_otherBoxes.append(request);
    }
    return texts;
}

QStringList TestCupsPrinting::otherBoxes(MessageBoxes::Kind kind)
{
    standardErrors();
    QStringList texts;
    for (const test::QueuedMessageBoxes::Request& request : std::exchange(m_otherBoxes, {})) {
        if (request.kind == kind)
            texts.append(request.text);
    }
    return texts;
}

void TestCupsPrinting::remakePrinting(bool realDialog, std::chrono::milliseconds patience)
{
    m_services.reset();
    m_dialog = std::make_shared<QueuedPrintDialog>();
    m_services = std::make_unique<test::TestServices>(
        PrintDoubles{{}, realDialog ? nullptr : std::shared_ptr<PrintDialogStandIn>(m_dialog), patience});
    // Error boxes answer at once instead of waiting for a click.
    for (int i = 0; i < 3; ++i)
        m_services->boxes().setNextAnswer(MessageBoxes::Answer::Ok);
}

void TestCupsPrinting::askForReport()
{
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    m_dialogsBefore = m_dialog->shownCount();
    RunGuarded(m_services->boxes(), nullptr,
               [this] { ReportPrinter::printReport(*m_services, nullptr, ComputeGestation(kLmp, kToday, true)); });
}

void TestCupsPrinting::startReport(QueuedPrintDialog::Setup setup)
{
    m_dialog->accept(std::move(setup));
    askForReport();
}

QStringList TestCupsPrinting::waitForOutcome()
{
    QStringList errors;
    const bool ended = QTest::qWaitFor(
        [&] {
            errors += standardErrors();
            return !errors.isEmpty() || (m_dialog->shownCount() > m_dialogsBefore &&
                                         m_services->services().printing() && !printing().busy());
        },
        30000);
    if (!ended)
        errors.append(QStringLiteral("(the report did not end)"));
    return errors;
}

void TestCupsPrinting::initTestCase()
{
    orvana::test::SetUpLikeTheProgram();
    m_server = std::make_unique<CupsServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorLog()));
    QVERIFY(m_server->addFileQueue(QStringLiteral("pdf"), printedPdf()));
    QVERIFY(m_server->addFileQueue(QStringLiteral("closed"), m_server->folder() + QStringLiteral("/closed.pdf")));
    QVERIFY(m_server->rejectJobs(QStringLiteral("closed")));
}

void TestCupsPrinting::init()
{
    orvana::test::SetToday(kToday);
    QVERIFY(m_server->start());
    QVERIFY(m_server->setDefault(QStringLiteral("pdf")));
    QFile::remove(printedPdf());
    remakePrinting(false);
}

void TestCupsPrinting::cleanup()
{
    m_server->resume();
    // Whatever is still under way gives up and reports nothing.
    m_services.reset();
    m_otherBoxes.clear();
    orvana::test::ResetToday();
}

void TestCupsPrinting::reportReachesThePrinter()
{
    startReport();
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(m_server->waitUntilIdle());

    QCOMPARE(m_dialog->takeShownCount(), 1);
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
    QCOMPARE(test::MissingReportFonts(printedPdf()), QStringList());
    // What a shared queue shows everyone: never the mother's name.
    QCOMPARE(test::FileContent(printedPdf() + QStringLiteral(".title")).trimmed(), QByteArray("Orvana report"));
}

void TestCupsPrinting::lineSeventeenAroundTheDay_data()
{
    QTest::addColumn<int>("daysAfterLmp");
    QTest::addColumn<QString>("line17");

    QTest::newRow("the day before") << 279 << "You still have 0 weeks and 1 days to that special Day!!!";
    QTest::newRow("the day") << 280 << "Today is 'D' Day.....";
    QTest::newRow("six days late") << 286 << "Your baby is now overdue...";
    QTest::newRow("weeks late") << 300 << "Your baby is now overdue...";
}

// On and after the expected day, the paper says what the window says rather than a count of nothing or
// less than nothing.
void TestCupsPrinting::lineSeventeenAroundTheDay()
{
    QFETCH(int, daysAfterLmp);
    QFETCH(QString, line17);

    const DateValue today = kLmp + daysAfterLmp;
    orvana::test::SetToday(today);
    m_dialog->accept();
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    m_dialogsBefore = m_dialog->shownCount();
    RunGuarded(m_services->boxes(), nullptr,
               [&] { ReportPrinter::printReport(*m_services, nullptr, ComputeGestation(kLmp, today, true)); });
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(m_server->waitUntilIdle());

    const QStringList lines = test::PdfLines(printedPdf());
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[8], line17);
    QCOMPARE(lines[9], QStringLiteral("Your expected Delivery date is on or around Monday 1 March 2010"));
}

void TestCupsPrinting::twoSidedChoiceReachesTheServer_data()
{
    QTest::addColumn<int>("duplex");
    QTest::addColumn<QString>("sides");

    QTest::newRow("one-sided") << int(QPrinter::DuplexNone) << QStringLiteral("sides=one-sided");
    QTest::newRow("long edge") << int(QPrinter::DuplexLongSide) << QStringLiteral("sides=two-sided-long-edge");
    QTest::newRow("short edge") << int(QPrinter::DuplexShortSide) << QStringLiteral("sides=two-sided-short-edge");
}

// The two-sided printing chosen in the dialog is the job's "sides" as the server hands it to the printer.
void TestCupsPrinting::twoSidedChoiceReachesTheServer()
{
    QFETCH(int, duplex);
    QFETCH(QString, sides);

    const QString printed = m_server->folder() + QStringLiteral("/two-sided.pdf");
    QFile::remove(printed + QStringLiteral(".options"));
    QVERIFY2(m_server->addTwoSidedFileQueue(QStringLiteral("twosided"), printed), qPrintable(m_server->errorLog()));
    QVERIFY(m_server->setDefault(QStringLiteral("twosided")));
    startReport([duplex](QPrinter& chosen) { chosen.setDuplex(QPrinter::DuplexMode(duplex)); });
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(m_server->waitUntilIdle());

    const QStringList options = QString::fromUtf8(test::FileContent(printed + QStringLiteral(".options")))
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(options.contains(sides), qPrintable(options.join(QLatin1Char(' '))));
}

void TestCupsPrinting::refusedJobIsReported_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("removedWhileDialogOpen");
    QTest::addColumn<QString>("message");

    QTest::newRow("queue rejecting jobs")
        << "closed" << false << "The report was not printed: the printer \"closed\" is not accepting jobs.";
    QTest::newRow("printer removed while the dialog is open")
        << "gone" << true << "The report was not printed: the printer \"gone\" no longer exists.";
}

void TestCupsPrinting::refusedJobIsReported()
{
    QFETCH(QString, printer);
    QFETCH(bool, removedWhileDialogOpen);
    QFETCH(QString, message);

    if (removedWhileDialogOpen)
        QVERIFY(m_server->addFileQueue(printer, m_server->folder() + QStringLiteral("/gone.pdf")));
    startReport([&](QPrinter& chosen) {
        chosen.setPrinterName(printer);
        if (removedWhileDialogOpen)
            QVERIFY(m_server->remove(printer));
    });
    QCOMPARE(waitForOutcome(), QStringList{message});
    QVERIFY(!printing().busy());
}

// After a good report the server goes away: the dialog opens on a PDF file instead of the printer that is no
// longer there, and the file holds the report as paper would; once the server is back, reports print again.
void TestCupsPrinting::stoppedServerMeansNoPrinter()
{
    startReport();
    QCOMPARE(waitForOutcome(), QStringList());
    QCOMPARE(m_dialog->takeShownCount(), 1);

    m_server->stop();
    const QString file = m_server->folder() + QStringLiteral("/saved.pdf");
    QString shownOn;
    startReport([&](QPrinter& chosen) {
        shownOn = chosen.outputFormat() == QPrinter::PdfFormat ? chosen.outputFileName() : chosen.printerName();
        chosen.setOutputFileName(file);
    });
    QCOMPARE(waitForOutcome(), QStringList());
    QCOMPARE(m_dialog->takeShownCount(), 1);
    QCOMPARE(shownOn, QDir::home().filePath(QStringLiteral("Orvana report.pdf")));
    QCOMPARE(test::PdfLines(file), test::ExampleReportLines(QStringLiteral("Ann")));
    QCOMPARE(test::MissingReportFonts(file), QStringList());

    QVERIFY(m_server->start());
    QFile::remove(printedPdf());
    startReport();
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(m_server->waitUntilIdle());
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
}

// The server stops answering just as the dialog is confirmed. The windows go on working while the job
// waits for it, a second report is refused with "Printing in progress" (without a dialog, which would wait
// for the server too), and the first one prints once the server answers again.
void TestCupsPrinting::pausedServerLeavesTheWindowsWorking()
{
    // Whatever the program does, the server answers again after a while, so a frozen program ends too.
    std::atomic<bool> resumed = false;
    QElapsedTimer sincePause;
    std::thread watchdog;
    startReport([&](QPrinter&) {
        m_server->pause();
        sincePause.start();
        watchdog = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            resumed = true;
            m_server->resume();
        });
    });
    const qint64 handlerTook = sincePause.elapsed();

    // Events are served while the server is silent.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!resumed)
            ++ticks;
    });
    ticker.start(20);
    QTest::qWait(500);
    const bool printingWhilePaused = printing().busy();
    // A second report: Qt's dialog would wait for the silent server, so it is refused without one.
    m_services->boxes().setNextInput(QStringLiteral("Bea"));
    RunGuarded(m_services->boxes(), nullptr,
               [this] { ReportPrinter::printReport(*m_services, nullptr, ComputeGestation(kLmp, kToday, true)); });
    QStringList whilePaused;
    QVERIFY(QTest::qWaitFor([&] { return !(whilePaused += standardErrors()).isEmpty(); }, 10000));
    const bool stillPaused = !resumed;

    watchdog.join();
    QVERIFY(QTest::qWaitFor([this] { return !printing().busy(); }, 30000));
    QVERIFY(m_server->waitUntilIdle());

    QVERIFY2(handlerTook < 1000, qPrintable(QString::number(handlerTook)));
    QVERIFY(stillPaused);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QVERIFY(printingWhilePaused);
    QCOMPARE(whilePaused, QStringList{QStringLiteral("Printing in progress.")});
    QCOMPARE(m_dialog->takeShownCount(), 1);
    QCOMPARE(standardErrors(), QStringList());
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
}

// A server that takes connections but never answers does not keep the report waiting for ever.
void TestCupsPrinting::silentServerIsReported()
{
    remakePrinting(false, std::chrono::milliseconds(1000));
    m_server->pause();
    askForReport();
    const QStringList errors = waitForOutcome();
    m_server->resume();

    QCOMPARE(errors, QStringList{QStringLiteral("The print server does not answer.")});
    QCOMPARE(m_dialog->takeShownCount(), 0);
    // The busy cursor of the lookup does not outlast it.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The platform's dialog prints the whole document: with every part of it opened, nothing offers a page
// range, a page set or a reversed order. It offers a PDF file besides the printers.
void TestCupsPrinting::dialogOffersNoPageRange()
{
    QStringList offered;
    QStringList printers;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* const dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        if (auto* const list = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
            for (int i = 0; i < list->count(); ++i)
                printers.append(list->itemText(i));
        }
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text().contains(QStringLiteral("Options")))
                button->click();
        }
        const QList<QTabWidget*> tabs = dialog->findChildren<QTabWidget*>();
        for (QTabWidget* tab : tabs) {
            for (int page = 0; page < tab->count(); ++page) {
                tab->setCurrentIndex(page);
                for (QWidget* widget : dialog->findChildren<QWidget*>()) {
                    const QString text = widget->property("text").toString().remove('&');
                    for (const char* choice :
                         {"Pages from", "Page Set:", "Reverse", "Pages", "Current Page", "Selection"}) {
                        if (text == QLatin1String(choice) && widget->isVisibleTo(dialog) && !offered.contains(text))
                            offered.append(text);
                    }
                }
            }
        }
        dialog->reject();
    });
    poll.start(50);
    remakePrinting(true);
    askForReport();
    QVERIFY(QTest::qWaitFor([&] { return seen; }, 30000));
    // Nothing comes of the cancelled dialog.
    QTest::qWait(200);

    QVERIFY2(offered.isEmpty(), qPrintable(offered.join(QStringLiteral(", "))));
    // A PDF file is offered beside the printers, for a report away from them.
    QVERIFY2(printers.contains(QStringLiteral("pdf")) && printers.contains(QStringLiteral("Print to File (PDF)")),
             qPrintable(printers.join(QStringLiteral(", "))));
    QCOMPARE(standardErrors(), QStringList());
    QVERIFY(!printing().busy());
    QVERIFY(!QFile::exists(printedPdf()));
}

// Qt's dialog asks the server about the printer as it is confirmed. Confirmed while the server is silent,
// the dialog waits with its OK shut, saying why, and the windows keep working; once the server answers, the dialog
// closes and the report prints.
void TestCupsPrinting::dialogConfirmedWhileServerIsSilent()
{
    std::atomic<bool> resumed = false;
    std::thread watchdog;
    int ticksWhileSilent = -1;
    bool waitedShut = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* const dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        m_server->pause();
        watchdog = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            resumed = true;
            m_server->resume();
        });
        QTest::keyClick(dialog, Qt::Key_Return);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        QTest::qWait(500);
        const DialogWhileWaiting state = dialogState(*dialog);
        waitedShut = dialog->isVisible() && state.okShut && !state.status.isEmpty();
        ticksWhileSilent = resumed ? -1 : ticks;
    });
    poll.start(50);
    remakePrinting(true);
    askForReport();
    QVERIFY(QTest::qWaitFor([&] { return watchdog.joinable(); }, 30000));
    watchdog.join();
    QVERIFY(QTest::qWaitFor([this] { return QFile::exists(printedPdf()) && !printing().busy(); }, 30000));
    QVERIFY(m_server->waitUntilIdle());

    QVERIFY(waitedShut);
    QVERIFY2(ticksWhileSilent >= 10, qPrintable(QString::number(ticksWhileSilent)));
    QCOMPARE(standardErrors(), QStringList());
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
}

void TestCupsPrinting::dialogWaitingForSilentServer_data()
{
    QTest::addColumn<bool>("escape");

    QTest::newRow("Escape two seconds into the wait") << true;
    QTest::newRow("the server stays silent") << false;
}

// Confirmed while the server is silent, the dialog says what it waits for and Cancel still works: Escape
// closes it at once and nothing is printed, even once the server answers again; a server that stays silent
// ends the wait with a box saying the report was not printed.
void TestCupsPrinting::dialogWaitingForSilentServer()
{
    QFETCH(bool, escape);

    DialogWhileWaiting waiting;
    qint64 closedAfter = -1;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* const dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen = true;
        m_server->pause();
        QTest::keyClick(dialog, Qt::Key_Return);
        QTest::qWait(escape ? 2000 : 300);
        waiting = dialogState(*dialog);
        if (!escape)
            return;
        // Where the key goes on the desktop: the focused control, or the dialog itself.
        QWidget* const focused = QApplication::focusWidget();
        QElapsedTimer sinceEscape;
        sinceEscape.start();
        QTest::keyClick(focused && dialog->isAncestorOf(focused) ? focused : dialog, Qt::Key_Escape);
        const QPointer<QPrintDialog> open(dialog);
        if (QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 1000))
            closedAfter = sinceEscape.elapsed();
    });
    poll.start(50);
    remakePrinting(true, escape ? std::chrono::seconds(15) : std::chrono::seconds(2));
    askForReport();
    QVERIFY(QTest::qWaitFor([&] { return seen; }, 30000));

    QStringList errors;
    if (escape) {
        // The main window answers at once: no dialog holds it, and its events are served.
        QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 1000));
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        QTest::qWait(300);
        QVERIFY2(ticks >= 8, qPrintable(QString::number(ticks)));
        m_server->resume();
        QTest::qWait(1000);
        errors = standardErrors();
    } else {
        QVERIFY(QTest::qWaitFor([&] { return !(errors += standardErrors()).isEmpty(); }, 10000));
    }
    m_server->resume();

    QVERIFY(waiting.okShut);
    QVERIFY(waiting.cancelOpen);
    QCOMPARE(waiting.status, QStringLiteral("Contacting the print server\u2026"));
    if (escape) {
        QVERIFY2(closedAfter >= 0 && closedAfter < 1000, qPrintable(QString::number(closedAfter)));
        QCOMPARE(errors, QStringList());
    } else {
        QCOMPARE(errors, QStringList{QStringLiteral("The report was not printed: the print server does not answer.")});
    }
    QVERIFY(!printing().busy());
    QVERIFY(!QFile::exists(printedPdf()));
}

// While the printer is looked up on a silent server, a busy cursor shows at once and the main window stays
// free; the cursor goes as soon as the print dialog is on screen.
void TestCupsPrinting::lookupIsShownWhileServerIsSilent()
{
    remakePrinting(true);
    int cursorAtDialog = -1;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* const dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen = true;
        cursorAtDialog =
            QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        dialog->reject();
    });
    poll.start(20);

    m_server->pause();
    askForReport();
    const bool busyAtOnce = busyCursorShown();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QTest::qWait(1000);
    const bool busyWhileSilent = busyCursorShown();
    const bool windowFree = !QApplication::activeModalWidget();
    const int ticksWhileSilent = ticks;
    m_server->resume();
    QVERIFY(QTest::qWaitFor([&] { return seen; }, 30000));
    QTest::qWait(100);

    QVERIFY(busyAtOnce);
    QVERIFY(busyWhileSilent);
    QVERIFY(windowFree);
    QVERIFY2(ticksWhileSilent >= 25, qPrintable(QString::number(ticksWhileSilent)));
    QCOMPARE(cursorAtDialog, int(Qt::ArrowCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(standardErrors(), QStringList());
}

void TestCupsPrinting::shutdownWhileServerIsStopped_data()
{
    QTest::addColumn<bool>("duringSubmission");

    QTest::newRow("while the printer is looked up") << false;
    QTest::newRow("while the job is handed over") << true;
}

// The program ends while the server keeps a call waiting: shutdown cancels the call and its thread ends well
// within the bound, and nothing the call would have reported reaches the windows, even once the server
// answers again.
void TestCupsPrinting::shutdownWhileServerIsStopped()
{
    QFETCH(bool, duringSubmission);

    if (duringSubmission) {
        startReport([this](QPrinter&) { m_server->pause(); });
        QVERIFY(QTest::qWaitFor([this] { return m_services->services().printing() && printing().busy(); }, 20000));
    } else {
        m_server->pause();
        askForReport();
    }
    // The call is under way, waiting for the server.
    QTest::qWait(300);
    QCOMPARE(m_dialog->shownCount(), duringSubmission ? 1 : 0);
    QCOMPARE(printing().busy(), duringSubmission);

    QElapsedTimer shuttingDown;
    shuttingDown.start();
    const bool ended = printing().shutdown(std::chrono::seconds(2));
    const qint64 took = shuttingDown.elapsed();
    QVERIFY(ended);
    QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    QVERIFY(!printing().busy());

    // A call that was not cancelled would now be answered and report back.
    m_server->resume();
    QTest::qWait(1500);
    QCOMPARE(standardErrors(), QStringList());
    QCOMPARE(m_dialog->takeShownCount(), duringSubmission ? 1 : 0);
    QVERIFY(!printing().busy());

    // Nothing more is printed by a printing object that was shut down.
    startReport();
    QTest::qWait(300);
    QCOMPARE(standardErrors(), QStringList());
    QCOMPARE(m_dialog->takeShownCount(), 0);
}

void TestCupsPrinting::userDefaultPrinterComesFirst_data()
{
    QTest::addColumn<QByteArray>("lpoptions");
    QTest::addColumn<QString>("dialogOn");
    QTest::addColumn<QStringList>("notices");

    QTest::newRow("a printer of the server") << QByteArray("Default second\n") << "second" << QStringList();
    QTest::newRow("an instance, among comments and options")
        << QByteArray("# set by lpoptions\nDest pdf sides=one-sided\nDefault second/draft copies=1\n") << "second"
        << QStringList();
    QTest::newRow("a printer that no longer exists")
        << QByteArray("Default vanished\n") << "pdf"
        << QStringList{"Your default printer \"vanished\" no longer exists. Choose a printer for the report."};
}

// The user's own default printer (~/.cups/lpoptions), as lp takes it, before the server's; one that is gone
// is named to the user before the dialog opens on the server's default.
void TestCupsPrinting::userDefaultPrinterComesFirst()
{
    QFETCH(QByteArray, lpoptions);
    QFETCH(QString, dialogOn);
    QFETCH(QStringList, notices);

    const QString secondPdf = m_server->folder() + QStringLiteral("/second.pdf");
    QFile::remove(secondPdf);
    QVERIFY(m_server->addFileQueue(QStringLiteral("second"), secondPdf));
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".cups")));
    QFile file(home.filePath(QStringLiteral(".cups/lpoptions")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lpoptions);
    file.close();
    const ScopedEnv homeSet("HOME", home.path().toUtf8());
    const ScopedEnv noLpdest("LPDEST", QByteArray());
    const ScopedEnv noPrinter("PRINTER", QByteArray());

    QString shownOn;
    startReport([&](QPrinter& chosen) { shownOn = chosen.printerName(); });
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(m_server->waitUntilIdle());

    QCOMPARE(shownOn, dialogOn);
    QCOMPARE(otherBoxes(MessageBoxes::Kind::Information), notices);
    QCOMPARE(test::PdfLines(dialogOn == QLatin1String("pdf") ? printedPdf() : secondPdf),
             test::ExampleReportLines(QStringLiteral("Ann")));
}

void TestCupsPrinting::waitingReportIsReported_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");

    QTest::newRow("queue paused") << "paused"
                                  << "The report is waiting in the queue of the printer \"paused\", which is paused "
                                     "(paused by the office). It will print once the printer is resumed.";
    QTest::newRow("queue holding its jobs")
        << "held"
        << "The report is held in the queue of the printer \"held\". It will print once it is released there.";
    QTest::newRow("IPP printer that cannot be reached")
        << "far"
        << "The report is waiting in the queue of the printer \"far\", which has not printed it yet (The printer may "
           "not exist or is unavailable at this time). It will print once the printer can take it.";
    QTest::newRow("printer that says it is offline")
        << "offline"
        << "The report is waiting in the queue of the printer \"offline\", which cannot be reached. It will print once "
           "the printer can be reached.";
    // The server's back end words its message in the job's language, which is the program's.
    QTest::newRow("IPP printer that cannot be reached, German program")
        << "far de_DE.UTF-8"
        << "The report is waiting in the queue of the printer \"far\", which has not printed it yet (Der Drucker "
           "existiert nicht oder ist zurzeit nicht verfügbar). It will print once the printer can take it.";
}

// The server takes the job, but it will not come out: the user learns why and where the report waits,
// while the program goes on working.
void TestCupsPrinting::waitingReportIsReported()
{
    QFETCH(QString, printer);
    QFETCH(QString, message);

    // "name language": the program runs in that language, as a session in it would have it.
    const QString language = printer.section(QLatin1Char(' '), 1);
    printer = printer.section(QLatin1Char(' '), 0, 0);
    const QByteArray messagesBefore = setlocale(LC_MESSAGES, nullptr);
    const auto restoreLanguage = qScopeGuard([&] { setlocale(LC_MESSAGES, messagesBefore.constData()); });
    if (!language.isEmpty())
        QVERIFY2(setlocale(LC_MESSAGES, language.toLatin1().constData()),
                 "the locale is not installed (tools/install-deps.sh)");

    if (printer == QLatin1String("paused")) {
        QVERIFY(m_server->addFileQueue(printer, m_server->folder() + QStringLiteral("/paused.pdf")));
        QVERIFY(m_server->runOk(QStringLiteral("cupsdisable"),
                                {QStringLiteral("-r"), QStringLiteral("paused by the office"), printer}));
    } else if (printer == QLatin1String("held")) {
        // Every job waits until it is released, as offices set up a printer that prints on release.
        QVERIFY(m_server->addFileQueue(printer, m_server->folder() + QStringLiteral("/held.pdf")));
        QVERIFY(m_server->runOk(QStringLiteral("lpadmin"), {QStringLiteral("-p"), printer, QStringLiteral("-o"),
                                                            QStringLiteral("job-hold-until-default=indefinite")}));
    } else if (printer == QLatin1String("offline")) {
        // The printer's device says it is offline, as a printer does that is switched off or out of reach.
        const QString file = m_server->folder() + QStringLiteral("/offline.pdf");
        QVERIFY(writeFile(file + QStringLiteral(".wait"), ""));
        QVERIFY(writeFile(file + QStringLiteral(".state"), "offline-report"));
        QVERIFY(m_server->addFileQueue(printer, file));
    } else {
        QVERIFY(m_server->addIppQueue(printer, QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(closedPort())));
    }
    const auto removeQueue = qScopeGuard([&] {
        QFile::remove(m_server->folder() + QStringLiteral("/offline.pdf.wait"));
        m_server->runOk(QStringLiteral("cancel"), {QStringLiteral("-a"), printer});
        m_server->remove(printer);
    });

    startReport([&](QPrinter& chosen) { chosen.setPrinterName(printer); });
    QElapsedTimer sinceStart;
    sinceStart.start();
    QVERIFY(QTest::qWaitFor([this] { return m_dialog->shownCount() > m_dialogsBefore && !printing().busy(); }, 20000));
    // Nothing failed: the notice is for information.
    QStringList notices;
    QVERIFY2(
        QTest::qWaitFor([&] { return !(notices += otherBoxes(MessageBoxes::Kind::Information)).isEmpty(); }, 20000),
        qPrintable(QString::number(sinceStart.elapsed())));

    QCOMPARE(notices, QStringList{message});
    QCOMPARE(standardErrors(), QStringList());
    QVERIFY(!m_server->run(QStringLiteral("lpstat"), {QStringLiteral("-o"), printer}).trimmed().isEmpty());
    // Told once only.
    QTest::qWait(1500);
    QCOMPARE(otherBoxes(MessageBoxes::Kind::Information), QStringList());
    QCOMPARE(standardErrors(), QStringList());
}

void TestCupsPrinting::followedJobEndsOnTheServer_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");

    QTest::newRow("printer removed") << "removed"
                                     << "The report was not printed: the printer \"slow\" was removed.";
    QTest::newRow("job cancelled") << "cancelled"
                                   << "The report was not printed: it was cancelled on the print server.";
    // Its device failed, and the queue gives up on a job then rather than trying again.
    QTest::newRow("printer gave up")
        << "failed"
        << "The report was not printed: the printer \"slow\" gave up on it (the device failed)";
}

// The job is taken and printing, then comes to an end on the server without coming out: the user is told
// once, even where the server keeps no trace of the job.
void TestCupsPrinting::followedJobEndsOnTheServer()
{
    QFETCH(QString, end);
    QFETCH(QString, message);

    const QString printed = m_server->folder() + QStringLiteral("/slow.pdf");
    QFile::remove(printed + QStringLiteral(".options"));
    QFile hold(printed + QStringLiteral(".wait"));
    QVERIFY(hold.open(QIODevice::WriteOnly));
    hold.close();
    QVERIFY(m_server->addFileQueue(QStringLiteral("slow"), printed));
    QFile fail(printed + QStringLiteral(".fail"));
    if (end == QLatin1String("failed")) {
        QVERIFY(fail.open(QIODevice::WriteOnly));
        fail.close();
        QVERIFY(m_server->runOk(QStringLiteral("lpadmin"),
                                {QStringLiteral("-p"), QStringLiteral("slow"), QStringLiteral("-o"),
                                 QStringLiteral("printer-error-policy=abort-job")}));
    }
    const auto removeQueue = qScopeGuard([&] {
        hold.remove();
        fail.remove();
        m_server->runOk(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("slow")});
        m_server->remove(QStringLiteral("slow"));
    });

    startReport([](QPrinter& chosen) { chosen.setPrinterName(QStringLiteral("slow")); });
    QCOMPARE(waitForOutcome(), QStringList());
    // The job is followed while it prints.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(printed + QStringLiteral(".options")); }, 10000));
    QTest::qWait(700);
    if (end == QLatin1String("removed"))
        QVERIFY(m_server->remove(QStringLiteral("slow")));
    else if (end == QLatin1String("cancelled"))
        QVERIFY(m_server->runOk(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("slow")}));
    else
        QVERIFY(hold.remove());

    QStringList errors;
    QVERIFY(QTest::qWaitFor([&] { return !(errors += standardErrors()).isEmpty(); }, 10000));
    QTest::qWait(1500);
    errors += standardErrors();
    QCOMPARE(errors, QStringList{message});
    QVERIFY(!QFile::exists(printed));
}

// A printer says for a moment that it cannot reach its device while it connects to it: a job that then prints
// brings no notice.
void TestCupsPrinting::printerConnectingForAMomentIsNotReported()
{
    const QString printed = m_server->folder() + QStringLiteral("/connecting.pdf");
    QFile::remove(printed);
    QFile::remove(printed + QStringLiteral(".options"));
    QVERIFY(writeFile(printed + QStringLiteral(".wait"), ""));
    QVERIFY(writeFile(printed + QStringLiteral(".state"), "connecting-to-device"));
    QVERIFY(m_server->addFileQueue(QStringLiteral("connecting"), printed));
    const auto removeQueue = qScopeGuard([&] {
        QFile::remove(printed + QStringLiteral(".wait"));
        m_server->runOk(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("connecting")});
        m_server->remove(QStringLiteral("connecting"));
    });

    startReport([](QPrinter& chosen) { chosen.setPrinterName(QStringLiteral("connecting")); });
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(printed + QStringLiteral(".options")); }, 10000));
    QTest::qWait(1500);
    QVERIFY(QFile::remove(printed + QStringLiteral(".wait")));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(printed); }, 10000));
    QVERIFY(m_server->waitUntilIdle());
    QTest::qWait(1000);
    QCOMPARE(otherBoxes(MessageBoxes::Kind::Information), QStringList());
    QCOMPARE(standardErrors(), QStringList());
}

// The printer chosen for one report is offered for the next, unless it has gone meanwhile: the dialog then
// opens on the server's default, not on a printer that no longer exists.
void TestCupsPrinting::chosenPrinterThatVanishedIsNotUsedAgain()
{
    const QString gonePdf = m_server->folder() + QStringLiteral("/gone.pdf");
    QVERIFY(m_server->addFileQueue(QStringLiteral("gone"), gonePdf));
    startReport([](QPrinter& chosen) { chosen.setPrinterName(QStringLiteral("gone")); });
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(m_server->waitUntilIdle());
    QVERIFY(QFile::exists(gonePdf));

    QString shownOn;
    startReport([&](QPrinter& chosen) { shownOn = chosen.printerName(); });
    QCOMPARE(waitForOutcome(), QStringList());
    QCOMPARE(shownOn, QStringLiteral("gone"));

    QVERIFY(m_server->remove(QStringLiteral("gone")));
    startReport([&](QPrinter& chosen) { shownOn = chosen.printerName(); });
    QCOMPARE(waitForOutcome(), QStringList());
    QVERIFY(m_server->waitUntilIdle());
    QCOMPARE(shownOn, QStringLiteral("pdf"));
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
}

// The server cannot keep the document (its spool full, or the document over its size limit): the user is
// told so, and the empty job made for it goes again.
void TestCupsPrinting::fullSpoolIsReported()
{
    m_server->setExtraConfig(QStringLiteral("MaxRequestSize 8192"));
    m_server->stop();
    const auto restore = qScopeGuard([this] {
        m_server->setExtraConfig(QString());
        m_server->stop();
        m_server->start();
    });
    QVERIFY(m_server->start());

    startReport();
    QCOMPARE(waitForOutcome(),
             QStringList{QStringLiteral("The report was not printed: the print server could not store it.")});
    QVERIFY(m_server->waitUntilIdle(5000));
    QVERIFY(m_server->run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty());
    QVERIFY(!QFile::exists(printedPdf()));
}

void TestCupsPrinting::passwordAskedByTheServer_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("message");

    QTest::newRow("Cancel") << true
                            << "The report was not printed: the print server asks for a user name and password, and "
                               "none was given.";
    QTest::newRow("a password the server refuses")
        << false << "The report was not printed: the print server refused the user name and password.";
}

// A queue that wants a user name and password for a job: the user is asked, on the GUI thread, and told
// plainly what became of the report when none is given or the server refuses it.
void TestCupsPrinting::passwordAskedByTheServer()
{
    QFETCH(bool, cancel);
    QFETCH(QString, message);

    m_server->setExtraConfig(QStringLiteral("<Policy password>\n"
                                            "  <Limit Create-Job Print-Job Send-Document>\n"
                                            "    AuthType Basic\n"
                                            "    Require valid-user\n"
                                            "    Order deny,allow\n"
                                            "  </Limit>\n"
                                            "  <Limit All>\n"
                                            "    Order deny,allow\n"
                                            "  </Limit>\n"
                                            "</Policy>"));
    m_server->stop();
    const auto restore = qScopeGuard([this] {
        m_server->remove(QStringLiteral("secured"));
        m_server->setExtraConfig(QString());
        m_server->stop();
        m_server->start();
    });
    QVERIFY(m_server->start());
    QVERIFY(m_server->addFileQueue(QStringLiteral("secured"), m_server->folder() + QStringLiteral("/secured.pdf")));
    QVERIFY(m_server->runOk(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), QStringLiteral("secured"), QStringLiteral("-o"),
                             QStringLiteral("printer-op-policy=password")}));

    QString askedAbout;
    bool onGuiThread = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* const prompt = QApplication::activeModalWidget();
        if (!prompt || prompt->objectName() != QLatin1String("printPassword"))
            return;
        poll.stop();
        onGuiThread = prompt->thread() == QThread::currentThread();
        for (QLabel* label : prompt->findChildren<QLabel*>())
            askedAbout += label->text();
        if (cancel) {
            QTest::keyClick(prompt, Qt::Key_Escape);
        } else {
            prompt->findChild<QLineEdit*>(QStringLiteral("printUserName"))->setText(QStringLiteral("nobody"));
            prompt->findChild<QLineEdit*>(QStringLiteral("printUserPassword"))->setText(QStringLiteral("wrong"));
            QTest::keyClick(prompt, Qt::Key_Return);
        }
    });
    poll.start(50);
    startReport([](QPrinter& chosen) { chosen.setPrinterName(QStringLiteral("secured")); });

    QCOMPARE(waitForOutcome(), QStringList{message});
    QVERIFY2(askedAbout.contains(QStringLiteral("asks for a user name and password")), qPrintable(askedAbout));
    QVERIFY(onGuiThread);
    QVERIFY(!QFile::exists(m_server->folder() + QStringLiteral("/secured.pdf")));
}

QTEST_MAIN(TestCupsPrinting)
#include "tst_cupsprinting.moc"
