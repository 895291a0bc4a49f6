// The program ends while a report is being handed to a print server that has stopped answering and an update is
// being downloaded from a server that has stopped sending. Its services end with the event loop, as main
// arranges it: the program ends at once, shows nothing more, leaves no part of the download behind, and nothing
// it started goes on into the program's exit.

#include "components/Printing.h"
#include "components/Services.h"
#include "components/WebUpdate.h"
#include "support/CupsServer.h"
#include "support/MinisignKey.h"
#include "support/QueuedPrintDialog.h"
#include "support/TestHttpServer.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/update/Tform_Message.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace orvana;
using orvana::test::CupsServer;
using orvana::test::QueuedPrintDialog;
using orvana::test::TestHttpServer;

namespace {

QByteArray updatePage(const QByteArray& version)
{
    return "<html><head>\r\n"
           "<META NAME=\"mxProduct\" CONTENT=\"Orvana\">\r\n"
           "<META NAME=\"mxVersion\" CONTENT=\"" +
           version +
           "\">\r\n"
           "<META NAME=\"mxDownload\" CONTENT=\"127.0.0.1/files/setup.run\">\r\n"
           "<META NAME=\"mxClientSideName\" CONTENT=\"setup.run\">\r\n"
           "</head><body><p>A new version.</p></body></html>\r\n";
}

} // namespace

class TestQuitWhileBusy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void quitEndsPrintingAndDownloadAtOnce();
};

void TestQuitWhileBusy::initTestCase()
{
    test::SetUpLikeTheProgram();
    test::UseTemporarySettingsFolder();
    // Loopback traffic must not go to a proxy of the machine running the tests.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

void TestQuitWhileBusy::quitEndsPrintingAndDownloadAtOnce()
{
    CupsServer cups;
    QVERIFY2(cups.isRunning(), qPrintable(cups.errorLog()));
    const QString printed = cups.folder() + QStringLiteral("/printed.pdf");
    QVERIFY(cups.addFileQueue(QStringLiteral("pdf"), printed));
    QVERIFY(cups.setDefault(QStringLiteral("pdf")));

    // A newer version whose file stops coming after its first kilobyte.
    TestHttpServer web;
    QVERIFY(web.listen());
    const int major = QByteArray(ORVANA_CONFIGURED_VERSION).split('.').constFirst().toInt();
    const QByteArray page = updatePage(QByteArray::number(major + 1) + ".0");
    web.setBody("/update.htm", page);
    // The page vouched for by the maker, so that its offer is taken.
    const test::MinisignKey key;
    QVERIFY(key.isValid());
    web.setBody("/update.htm.minisig", key.signPage(page));
    TestHttpServer::Response stalled;
    stalled.body = QByteArray(1 << 20, 'x');
    stalled.bodyBytesSent = 1024;
    stalled.silentAfterPart = true;
    web.setResponse("/files/setup.run", stalled);
    // Its signature comes first, and must vouch for it, or the file is never asked for.
    web.setBody("/files/setup.run.minisig",
                key.signRelease(stalled.body, "Orvana", QByteArray::number(major + 1) + ".0", "setup.run", ""));
    QTemporaryDir target;
    QVERIFY(target.isValid());
    const QString download = QDir(target.path()).filePath(QStringLiteral("setup.run"));

    const auto dialog = std::make_shared<QueuedPrintDialog>();
    test::TestServices fakes(PrintDoubles{{}, dialog, std::chrono::seconds(15)});
    // As main connects them.
    QObject quitWatch;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &quitWatch, [&fakes] { fakes.services().shutdown(); });
    TOrvanaForm form(fakes);
    Tform_Message message;
    form.setFormMessage(&message);
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = web.port();
    options.targetFolder = target.path();
    options.publicKeys = {key.publicKeyLine()};
    form.show();
    form.setWebUpdateOptions(options);

    // A report for Ann: the print server stops as her print dialog is confirmed, so the job waits in its
    // hand-over.
    fakes.boxes().setNextInput(QStringLiteral("Ann"));
    dialog->accept([&cups](QPrinter&) { cups.pause(); });
    test::Child<QAbstractButton>(form, "PrintResultsButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(fakes.services().printing() && fakes.services().printing()->busy(), 20000);

    // The update: Yes, OK on the information page, OK to the target; then the download stalls.
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    QTimer infoPage;
    connect(&infoPage, &QTimer::timeout, this, [&infoPage] {
        if (auto* page = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            QTest::keyClick(page, Qt::Key_Return);
            infoPage.stop();
        }
    });
    infoPage.start(10);
    test::Child<QAction>(form, "Checkforupdates1")->trigger();
    // The part received waits under a name of its own beside the target path.
    const auto received = [&target] {
        return QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QTRY_VERIFY_WITH_TIMEOUT(web.requestedTargets().contains("/files/setup.run") && !received().isEmpty(), 20000);
    auto* update = form.findChild<WebUpdate*>(QStringLiteral("mxWebUpdate1"));
    QVERIFY(update && update->isRunning());
    QVERIFY(fakes.services().printing()->busy());
    fakes.boxes().takeRequests();

    QElapsedTimer ending;
    ending.start();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    QVERIFY2(ending.elapsed() < 2000, qPrintable(QString::number(ending.elapsed())));

    QVERIFY(fakes.services().isShutDown());
    QVERIFY(!form.findChild<WebUpdate*>(QStringLiteral("mxWebUpdate1")));
    QVERIFY(!QFile::exists(download));
    QCOMPARE(received(), QStringList());
    QVERIFY(message.isHidden());
    // Nothing of the report or of the check comes back once the print server answers again.
    cups.resume();
    QTest::qWait(1000);
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    QVERIFY(!QFile::exists(printed));
}

QTEST_MAIN(TestQuitWhileBusy)
#include "tst_quitwhilebusy.moc"
