#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/print/CupsClient.h"
#include "components/print/PrintDialog.h"
#include "gestation/GestationResults.h"
#include "support/CupsServer.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "ui/print/ReportPrintJob.h"
#include "ui/print/ReportPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace orvana;
using orvana::test::CupsServer;

namespace {

const DateValue kLmp = DateFromCivil(2009, 5, 25);
const DateValue kToday = DateFromCivil(2009, 8, 5);

QStringList standardErrors(test::TestServices& fakes)
{
    QStringList texts;
    for (const test::QueuedMessageBoxes::Request& request : fakes.boxes().takeRequests()) {
        if (request.kind == MessageBoxes::Kind::StandardError)
            texts.append(request.text);
    }
    return texts;
}

// One report for Ann as the main window's button starts it; the print dialog is confirmed with setup as
// the user's choices.
void startReport(test::TestServices& fakes, PrintDialog::Setup setup = {})
{
    fakes.boxes().setNextInput(QStringLiteral("Ann"));
    PrintDialog::setNextAccept(std::move(setup));
    RunGuarded(fakes.boxes(), nullptr,
               [&] { ReportPrinter::printReport(fakes, nullptr, ComputeGestation(kLmp, kToday, true)); });
}

bool waitForReports()
{
    return QTest::qWaitFor([] { return ReportPrintJob::reportsUnderway() == 0; }, 30000);
}

} // namespace

// The report through a real CUPS server of the test's own, as a user's print job goes.
class TestCupsPrinting : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportReachesThePrinter();
    void refusedJobIsReported_data();
    void refusedJobIsReported();
    void stoppedServerMeansNoPrinter();
    void pausedServerLeavesTheWindowsWorking();
    void silentServerIsReported();
    void dialogOffersNoPageRange();
    void dialogConfirmedWhileServerIsSilent();

private:
    QString printedPdf() const { return m_server->folder() + QStringLiteral("/printed.pdf"); }

    std::unique_ptr<CupsServer> m_server;
};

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
    for (int i = 0; i < 3; ++i)
        fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
}

void TestCupsPrinting::cleanup()
{
    m_server->resume();
    QVERIFY(waitForReports());
    CupsClient::setAnswerTimeout(std::chrono::seconds(15));
    fakes.boxes().clear();
    PrintDialog::clear();
    orvana::test::ResetToday();
}

void TestCupsPrinting::reportReachesThePrinter()
{
    startReport(fakes);
    QVERIFY(waitForReports());
    QVERIFY(m_server->waitUntilIdle());

    QCOMPARE(standardErrors(fakes), QStringList());
    QCOMPARE(PrintDialog::takeShownCount(), 1);
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
    QCOMPARE(test::MissingReportFonts(printedPdf()), QStringList());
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
    startReport(fakes, [&](QPrinter& chosen) {
        chosen.setPrinterName(printer);
        if (removedWhileDialogOpen)
            QVERIFY(m_server->remove(printer));
    });
    QVERIFY(waitForReports());

    QCOMPARE(standardErrors(fakes), QStringList{message});
    QVERIFY(!ReportPrintJob::isPrinting());
}

// After a good report the server goes away: no dialog on a printer that is no longer there, but the box
// for a missing printer; once the server is back, reports print again.
void TestCupsPrinting::stoppedServerMeansNoPrinter()
{
    startReport(fakes);
    QVERIFY(waitForReports());
    QCOMPARE(standardErrors(fakes), QStringList());
    QCOMPARE(PrintDialog::takeShownCount(), 1);

    m_server->stop();
    startReport(fakes);
    QVERIFY(waitForReports());
    QCOMPARE(standardErrors(fakes), QStringList{QStringLiteral("There is no default printer currently selected.")});
    QCOMPARE(PrintDialog::takeShownCount(), 0);
    PrintDialog::clear();

    QVERIFY(m_server->start());
    QFile::remove(printedPdf());
    startReport(fakes);
    QVERIFY(waitForReports());
    QVERIFY(m_server->waitUntilIdle());
    QCOMPARE(standardErrors(fakes), QStringList());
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
    startReport(fakes, [&](QPrinter&) {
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
    const bool printingWhilePaused = ReportPrintJob::isPrinting();
    // A second report: Qt's dialog would wait for the silent server, so it is refused without one.
    fakes.boxes().setNextInput(QStringLiteral("Bea"));
    RunGuarded(fakes.boxes(), nullptr,
               [&] { ReportPrinter::printReport(fakes, nullptr, ComputeGestation(kLmp, kToday, true)); });
    QStringList whilePaused;
    QVERIFY(QTest::qWaitFor([&] { return !(whilePaused += standardErrors(fakes)).isEmpty(); }, 10000));
    const bool stillPaused = !resumed;

    watchdog.join();
    QVERIFY(waitForReports());
    QVERIFY(m_server->waitUntilIdle());

    QVERIFY2(handlerTook < 1000, qPrintable(QString::number(handlerTook)));
    QVERIFY(stillPaused);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QVERIFY(printingWhilePaused);
    QCOMPARE(whilePaused, QStringList{QStringLiteral("Printing in progress.")});
    QCOMPARE(PrintDialog::takeShownCount(), 1);
    QCOMPARE(standardErrors(fakes), QStringList());
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
}

// A server that takes connections but never answers does not keep the report waiting for ever.
void TestCupsPrinting::silentServerIsReported()
{
    CupsClient::setAnswerTimeout(std::chrono::milliseconds(1000));
    m_server->pause();
    startReport(fakes);
    QVERIFY(waitForReports());
    m_server->resume();

    QCOMPARE(standardErrors(fakes), QStringList{QStringLiteral("The print server does not answer.")});
    QCOMPARE(PrintDialog::takeShownCount(), 0);
    PrintDialog::clear();
}

// The platform's dialog prints the whole document: with every part of it opened, nothing offers a page
// range, a page set or a reversed order.
void TestCupsPrinting::dialogOffersNoPageRange()
{
    QStringList offered;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* const dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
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
    fakes.boxes().setNextInput(QStringLiteral("Ann"));
    RunGuarded(fakes.boxes(), nullptr,
               [&] { ReportPrinter::printReport(fakes, nullptr, ComputeGestation(kLmp, kToday, true)); });
    QVERIFY(waitForReports());

    QVERIFY(seen);
    QVERIFY2(offered.isEmpty(), qPrintable(offered.join(QStringLiteral(", "))));
    QCOMPARE(standardErrors(fakes), QStringList());
    QCOMPARE(PrintDialog::takeShownCount(), 1);
}

// Qt's dialog asks the server about the printer as it is confirmed. Confirmed while the server is silent,
// the dialog waits with its controls shut and the windows keep working; once the server answers, the dialog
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
        waitedShut = dialog->isVisible() && !dialog->isEnabled();
        ticksWhileSilent = resumed ? -1 : ticks;
    });
    poll.start(50);
    fakes.boxes().setNextInput(QStringLiteral("Ann"));
    RunGuarded(fakes.boxes(), nullptr,
               [&] { ReportPrinter::printReport(fakes, nullptr, ComputeGestation(kLmp, kToday, true)); });
    QVERIFY(QTest::qWaitFor([&] { return watchdog.joinable(); }, 30000));
    watchdog.join();
    QVERIFY(waitForReports());
    QVERIFY(m_server->waitUntilIdle());

    QVERIFY(waitedShut);
    QVERIFY2(ticksWhileSilent >= 10, qPrintable(QString::number(ticksWhileSilent)));
    QCOMPARE(standardErrors(fakes), QStringList());
    QCOMPARE(test::PdfLines(printedPdf()), test::ExampleReportLines(QStringLiteral("Ann")));
}

QTEST_MAIN(TestCupsPrinting)
#include "tst_cupsprinting.moc"
