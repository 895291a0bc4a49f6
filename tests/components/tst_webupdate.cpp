/*
 * Runs the web update component end to end against a local test HTTP server. serveSite and
 * servePage put up an update page, its signed statement, a script and the script's signature, and
 * makeUpdate builds a NetworkWebUpdate aimed at them. EventLog records every event and handler
 * question, and answers the questions as each test sets. runCheck starts one check, insists it
 * runs asynchronously, and returns its downloaded flag as text. Keys are made once; each test gets
 * a fresh server and temporary folder. DialogAnswer drives the modal information dialog.
 */
#include "OrvanaConfig.h"
#include "components/ModuleLoader.h"
#include "components/UpdateModule.h"
#include "components/WebUpdate.h"
#include "components/update/DetachedStart.h"
#include "components/update/InfoPageBrowser.h"
#include "components/update/NetworkWebUpdate.h"
#include "components/update/ReleaseComment.h"
#include "components/update/UpdateInfoDialog.h"
#include "support/MinisignKey.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace orvana;
using orvana::test::MinisignKey;
using orvana::test::TestHttpServer;

namespace {

// The update file used throughout: a script that writes its second argument into the file its first names.
const QByteArray kScript = "#!/bin/sh\nprintf '%s' \"$2\" > \"$1\"\n";

// Writes the markers and tag names in the exact case the component accepts; noValidPage shows that
// a lower-case marker or tag name makes the page count as no page. Each line ends in CR LF.
QByteArray metaLine(const QByteArray& name, const QByteArray& value)
{
    return "<META NAME=\"" + name + "\" CONTENT=\"" + value + "\">\r\n";
}

struct Page {
    QByteArray version = "2.74";
    QByteArray product = "Orvana";
    // Given without a scheme; downloadAndStart also tries it with one and as a bare name.
    QByteArray download = "127.0.0.1/files/setup.sh";
    QByteArray clientName = "setup.sh";
    // The script writes its second argument into the file its first names, so by default it writes
    // into /dev/null and leaves nothing behind. Tests that need proof of a start pass a marker
    // path instead.
    QByteArray runParameters = "/dev/null started";
    QByteArray redirection;
    QByteArray text = "A new version of Orvana is out.";

    // The signature of file made for this page's offer.
    QByteArray signature(const MinisignKey& key, const QByteArray& file, bool legacy = false) const
    {
        // The signed comment binds product, version, client file name and run parameters. Changing
        // any of them on the page after signing must make the signature fail; notStarted relies on
        // this. legacy asks for a plain instead of a prehashed signature.
        return key.signRelease(file, product, version, clientName, runParameters, legacy);
    }

    // Only fields a test leaves out are conditional. mxDownload and mxClientSideName are always
    // written, even when empty, which the badClientName "empty" row relies on. Author and address
    // are fixed values that upToDate and redirection read back.
    QByteArray html() const
    {
        QByteArray page = "<html><head><title>Orvana update</title>\r\n";
        // A null product or version leaves its line out, while an empty one writes an empty
        // CONTENT; noValidPage tries both for the version.
        if (!product.isNull())
            page += metaLine("mxProduct", product);
        if (!version.isNull())
            page += metaLine("mxVersion", version);
        page += metaLine("mxDownload", download) + metaLine("mxClientSideName", clientName);
        // Run parameters and redirection are left out when empty, so a page normally names no
        // redirection.
        if (!runParameters.isEmpty())
            page += metaLine("mxRunParameters", runParameters);
        if (!redirection.isEmpty())
            page += metaLine("mxRedirection", redirection);
        page += metaLine("mxAuthor", "Quillmere") + metaLine("mxEmail", "support@quillmere.example");
        return page + "</head><body><p>" + text + "</p></body></html>\r\n";
    }
};

// Writes down every event the component raises and every question it asks, and answers the questions.
class EventLog : public QObject {
public:
    // Signals are connected with the log as context, so they drop when the log goes. The handlers
    // are plain functions on the component that capture this, so they stay set after the log is
    // gone. Every test here keeps its log alive for as long as it runs checks.
    explicit EventLog(WebUpdate& update)
    {
        connect(&update, &WebUpdate::OnBeforeGetInfo, this, [this] { add(QStringLiteral("BeforeGetInfo")); });
        connect(&update, &WebUpdate::OnAfterGetInfo, this, [this] { add(QStringLiteral("AfterGetInfo")); });
        connect(&update, &WebUpdate::OnNoUpdateFound, this, [this] { add(QStringLiteral("NoUpdateFound")); });
        connect(&update, &WebUpdate::OnNotConfirmed, this, [this] { add(QStringLiteral("NotConfirmed")); });
        connect(&update, &WebUpdate::OnClockWrong, this, [this] { add(QStringLiteral("ClockWrong")); });
        // The answer decides whether the check goes on to the dialog and the download; answering
        // false ends the check right after this question (updateAnsweredNo). The flags print as
        // true or false, so whole lines compare against kUpdateAvailable.
        update.Handlers.updateAvailable = [this](const QString& actual, const QString& newer, bool canUpdate) {
            add(QStringLiteral("UpdateAvailable %1 %2 %3").arg(actual, newer, yesNo(canUpdate)));
            return answerCanUpdate;
        };
        // answerShowInfo defaults to false, so most tests skip the dialog. The logged argument is
        // what the component proposes, which is why eventsUpToDownload expects "BeforeShowInfo
        // true" either way.
        update.Handlers.beforeShowInfo = [this](bool showInfo) {
            add(QStringLiteral("BeforeShowInfo %1").arg(yesNo(showInfo)));
            return answerShowInfo;
        };
        connect(&update, &WebUpdate::OnAfterShowInfo, this,
                [this](bool checkForUpdate) { add(QStringLiteral("AfterShowInfo %1").arg(yesNo(checkForUpdate))); });
        // A non-empty replaceFileName redirects the download; fileCannotBeCreated uses it to aim
        // inside a plain file.
        update.Handlers.clientFileName = [this](const QString& fileName) {
            add(QStringLiteral("GetClientFileName ") + fileName);
            return replaceFileName.isEmpty() ? fileName : replaceFileName;
        };
        // With no answer set, the component's own proposal is passed back. existingFile shows that
        // proposal is true only when uoOverwrite is set.
        update.Handlers.clientFileExists = [this](const QString& fileName, bool overwrite) {
            add(QStringLiteral("ClientFileExists %1 %2").arg(fileName, yesNo(overwrite)));
            return answerOverwrite.value_or(overwrite);
        };
        // Runs synchronously inside the signal, after the existing-file check and before the
        // transfer. Tests hook in here to clear progress, plant a link or try a second check at
        // that exact point.
        connect(&update, &WebUpdate::OnBeforeDownload, this, [this](const QString& fileName) {
            add(QStringLiteral("BeforeDownload ") + fileName);
            if (onBeforeDownload)
                onBeforeDownload();
        });
        // Kept apart from events so that event lists compare exactly however many blocks a
        // transfer takes.
        connect(&update, &WebUpdate::OnDownload, this, [this](qint64 total, qint64 received) {
            progress.append({total, received});
        });
        connect(&update, &WebUpdate::OnAfterDownload, this,
                [this](const QString& fileName) { add(QStringLiteral("AfterDownload ") + fileName); });
        connect(&update, &WebUpdate::OnDownloadError, this, [this] { add(QStringLiteral("DownloadError")); });
        connect(&update, &WebUpdate::OnVerificationFailed, this,
                [this](const QString& fileName) { add(QStringLiteral("VerificationFailed ") + fileName); });
        connect(&update, &WebUpdate::OnCannotExecute, this,
                [this](const QString& fileName) { add(QStringLiteral("CannotExecute ") + fileName); });
        // status is the exit status of the started program; the installer test expects the
        // script's 3.
        connect(&update, &WebUpdate::OnUpdateFailed, this, [this](const QString& fileName, int status) {
            add(QStringLiteral("UpdateFailed %1 %2").arg(fileName).arg(status));
        });
    }

    // Every event and question in the order they came; tests compare whole lists or the last
    // entry.
    QStringList events;
    // Pairs of announced total and bytes received so far, one per OnDownload.
    QList<QPair<qint64, qint64>> progress;
    bool answerCanUpdate = true;
    bool answerShowInfo = false; // the dialog tests drive the real dialog; the others skip it
    std::optional<bool> answerOverwrite;
    QString replaceFileName;
    // Called from the OnBeforeDownload slot; empty by default.
    std::function<void()> onBeforeDownload;

private:
    static QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    void add(const QString& event) { events.append(event); }
};

// Waits for the information dialog to open, hands it to answer once, and reports whether it came.
class DialogAnswer : public QObject {
public:
    // Polls every 20 ms because the dialog is modal and runs its own event loop; the timer still
    // fires inside that loop. After the first dialog the timer stops, so the answer runs once.
    // seen stays null when no dialog came, as updateAnsweredNo checks.
    explicit DialogAnswer(std::function<void(QDialog*)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The modal widget may be missing, another kind, or not yet shown; waiting until it is
            // visible hands the answer a dialog that is laid out.
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before answering: the answer may click, close the dialog or wait in an event
            // loop of its own, and must not be called again meanwhile.
            m_timer.stop();
            seen = dialog;
            m_answer(dialog);
        });
        m_timer.start(20);
    }

    QPointer<QDialog> seen;

private:
    std::function<void(QDialog*)> m_answer;
    QTimer m_timer;
};

// The installed version the tests give the component, whatever version this build is.
const QString kInstalled = QStringLiteral("2.73");
// The question for the version that Page offers.
const QString kUpdateAvailable = QStringLiteral("UpdateAvailable %1 2.74 true").arg(kInstalled);

// The only two texts runCheck returns for a check that ran properly; every other text names how
// the check misbehaved, so a comparison against these fails with that description.
const QString kDownloaded = QStringLiteral("downloaded");
const QString kNotDownloaded = QStringLiteral("not downloaded");

QString outcome(bool downloaded)
{
    return downloaded ? kDownloaded : kNotDownloaded;
}

// Starts a check and waits for its end: its outcome, or what went wrong with the check as such.
QString runCheck(WebUpdate& update, int timeoutMs = 20000)
{
    // Made before CheckForUpdate, so a finished emitted synchronously inside the call is caught
    // and reported, not lost.
    QSignalSpy finished(&update, &WebUpdate::finished);
    // false means the component refused to start, as it does for a second check while one runs.
    if (!update.CheckForUpdate())
        return QStringLiteral("refused");
    if (!finished.isEmpty())
        return QStringLiteral("ended within CheckForUpdate");
    if (!update.isRunning())
        return QStringLiteral("not running after CheckForUpdate");
    // Waits for the first finished only; its first argument is the downloaded flag read at the
    // end.
    if (!finished.wait(timeoutMs))
        return QStringLiteral("no end");
    // The running flag must be cleared by the time finished is seen, so a slot reacting to
    // finished may start the next check.
    if (update.isRunning())
        return QStringLiteral("still running after finished");
    return outcome(finished.first().first().toBool());
}

// Everything in a folder, hidden files and links to nothing included.
QStringList folderEntries(const QString& folder)
{
    // QDir::System is what lists broken symbolic links on Unix; tests use the result to prove that
    // nothing, not even a hidden partial file, stays behind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

#ifdef Q_OS_LINUX
// The processes whose parent is this one, running or ended and waiting to be collected.
QSet<QString> childProcesses()
{
    QSet<QString> children;
    const QString parent = QString::number(QCoreApplication::applicationPid());
    // Entries that are no process, such as "self" or non-numeric folders, either fail to open here
    // or name a parent other than this process.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so the fields are read after its ")".
        const QByteArray text = stat.readAll();
        // Skips ") " after the name. Example: "1234 (my prog) S 999 ..." leaves "S 999 ...", so
        // fields[0] is the state and fields[1] the parent's id, 999.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && QString::fromLatin1(fields[1]) == parent)
            children.insert(pid);
    }
    return children;
}
#endif

} // namespace

// Each _data slot feeds the test of the same name with rows; init and cleanup surround the tests,
// and initTestCase runs once before them all.
class TestWebUpdate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryAndSettings();
    void noValidPage_data();
    void noValidPage();
    void pageSizeLimit();
    void upToDate_data();
    void upToDate();
    void updateAnsweredNo();
    void downloadAndStart_data();
    void downloadAndStart();
    void nonSuccessStatus_data();
    void nonSuccessStatus();
    void transferTimeBound_data();
    void transferTimeBound();
    void downloadBoundBySignedLength();
    void infoDialog_data();
    void infoDialog();
    void infoDialogKeptAndTickedAfresh();
    void infoPageLoadsNothingFromElsewhere();
    void infoPageShowsOnlyRasterPictures_data();
    void infoPageShowsOnlyRasterPictures();
    void redirection_data();
    void redirection();
    void infoDialogShowsThePageItsStatementCovers();
    void infoPageBoundedBeforeItIsLaidOut_data();
    void infoPageBoundedBeforeItIsLaidOut();
    void badClientName_data();
    void badClientName();
    void existingFile_data();
    void existingFile();
    void targetFolderMissing();
    void privateFolderMustBeOurs();
    void windowsFolderNameIsNoFolderHere();
    void downloadFails_data();
    void downloadFails();
    void plantedLinkIsNotFollowed_data();
    void plantedLinkIsNotFollowed();
    void fileCannotBeCreated();
    void leftoversDoNotBlock_data();
    void leftoversDoNotBlock();
    void notStarted_data();
    void notStarted();
    void releaseComment_data();
    void releaseComment();
    void pageStatement_data();
    void pageStatement();
    void releaseByBuiltInKeys_data();
    void releaseByBuiltInKeys();
    void secondCheckWhileRunning_data();
    void secondCheckWhileRunning();
    void cancelEndsTheCheckAtOnce_data();
    void cancelEndsTheCheckAtOnce();
    void startedProgramIsCollected();
    void installerUnpacksPrivatelyAndItsFailureIsReported();

private:
    // Hands the component the current server's port, the target folder, m_publicKeys and m_clock
    // as they stand at the call. A test that changes the keys or the clock must do so before
    // calling it. Defaults: 5 s idle limit, 10 redirections, 1 MiB page.
    std::unique_ptr<NetworkWebUpdate> makeUpdate(int idleTimeoutMs = 5000, int maxRedirections = 10,
                                                 qint64 maxPageBytes = 1024 * 1024);
    // Serves the page with its statement, the update file and its signature.
    void serveSite(const Page& page, const QByteArray& file = kScript, const QByteArray& signature = {});
    // Serves a page at path and its statement beside it, issued now.
    void servePage(const QByteArray& path, const QByteArray& html);
    // Where the page's default client name lands: inside the test's temporary target folder.
    QString target(const QString& name = QStringLiteral("setup.sh")) const { return m_target->filePath(name); }
    // The events every check shares up to the file's transfer; tests append the ending they
    // expect.
    QStringList eventsUpToDownload() const;

    // Made once in initTestCase; it signs both pages and releases, and its public key is the one
    // normally built in.
    std::unique_ptr<MinisignKey> m_key;
    // Built in beside m_key, as the next key or an offline backup would be.
    std::unique_ptr<MinisignKey> m_secondKey;
    // Built into nothing.
    std::unique_ptr<MinisignKey> m_unknownKey;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_target;
    // The public keys each new component gets. Tests that change them restore them with a scope
    // guard, since cleanup leaves them as they are.
    QStringList m_publicKeys;
    // The clock the update judges statements by; empty: the system's.
    std::function<qint64()> m_clock;
};

void TestWebUpdate::initTestCase()
{
    // Loopback traffic must not go to a proxy of the machine running the tests.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    m_key = std::make_unique<MinisignKey>();
    // A failure here ends the run, since no test can sign without a key.
    QVERIFY2(m_key->isValid(), "the minisign tool could not make a key");
    m_publicKeys = {m_key->publicKeyLine()};
    m_secondKey = std::make_unique<MinisignKey>();
    m_unknownKey = std::make_unique<MinisignKey>();
    QVERIFY(m_secondKey->isValid() && m_unknownKey->isValid());
}

// A fresh server and folder per test, so responses set and files left by one test reach no other.
void TestWebUpdate::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    m_target = std::make_unique<QTemporaryDir>();
    QVERIFY(m_target->isValid());
}

void TestWebUpdate::cleanup()
{
    // The server goes first, so a component built later can no longer reach it.
    m_server.reset();
    m_target.reset();
    // Later tests then judge statements by the system's clock again.
    m_clock = nullptr;
}

std::unique_ptr<NetworkWebUpdate> TestWebUpdate::makeUpdate(int idleTimeoutMs, int maxRedirections, qint64 maxPageBytes)
{
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = m_server->port();
    options.targetFolder = m_target->path();
    options.publicKeys = m_publicKeys;
    options.idleTimeoutMs = idleTimeoutMs;
    options.maxRedirections = maxRedirections;
    options.maxPageBytes = maxPageBytes;
    // A null clock means the system's; pageStatement sets a fixed one.
    options.clock = m_clock;
    auto update = std::make_unique<NetworkWebUpdate>(options);
    // Set after construction, overriding the build's own version that the component starts with.
    update->ProductInfo.Version = kInstalled;
    return update;
}

void TestWebUpdate::servePage(const QByteArray& path, const QByteArray& html)
{
    m_server->setBody(path, html);
    // Signed with the default times, which make the statement issued now; pageStatement replaces
    // it where times matter.
    m_server->setBody(path + ".minisig", m_key->signPage(html));
}

void TestWebUpdate::serveSite(const Page& page, const QByteArray& file, const QByteArray& signature)
{
    servePage("/update.htm", page.html());
    m_server->setBody("/files/setup.sh", file);
    // A null signature means "make a good one for this page". notStarted's "missing" row relies on
    // this and then replaces the served signature itself.
    m_server->setBody("/files/setup.sh.minisig", signature.isNull() ? page.signature(*m_key, file) : signature);
}

QStringList TestWebUpdate::eventsUpToDownload() const
{
    // The question and dialog steps assume the default answers: canUpdate true, and a component
    // proposing to show the dialog.
    return {QStringLiteral("BeforeGetInfo"),
            QStringLiteral("AfterGetInfo"),
            kUpdateAvailable,
            QStringLiteral("BeforeShowInfo true"),
            QStringLiteral("AfterShowInfo true"),
            QStringLiteral("GetClientFileName ") + target(),
            QStringLiteral("BeforeDownload ") + target()};
}

// Loads the update module by name and checks a factory-made component's defaults and tag names. It
// also checks that the component is parented to the owner given.
void TestWebUpdate::factoryAndSettings()
{
    auto* module = ModuleLoader::load<UpdateModule>("orvana_update");
    QVERIFY(module);
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("www.quillmere.example/orvana/update.htm");
    QObject owner;
    WebUpdate* update = module->createWebUpdate(options, &owner);
    QVERIFY(update);
    QCOMPARE(update->parent(), &owner);
    QCOMPARE(update->ProductInfo.URL, QStringLiteral("http://www.quillmere.example/orvana/update.htm"));
    QCOMPARE(update->ProductInfo.Version, QStringLiteral(ORVANA_VERSION_TEXT));
    QCOMPARE(update->ProductInfo.VersionFormat, vfStandard);
    QCOMPARE(update->TagInfo.ProductName, QStringLiteral("mxProduct"));
    QCOMPARE(update->TagInfo.Version, QStringLiteral("mxVersion"));
    QCOMPARE(update->TagInfo.Download, QStringLiteral("mxDownload"));
    QCOMPARE(update->TagInfo.ClientFileName, QStringLiteral("mxClientSideName"));
    QCOMPARE(update->TagInfo.RunParameters, QStringLiteral("mxRunParameters"));
    QCOMPARE(update->TagInfo.Redirection, QStringLiteral("mxRedirection"));
    QCOMPARE(update->TagInfo.Author, QStringLiteral("mxAuthor"));
    QCOMPARE(update->TagInfo.Email, QStringLiteral("mxEmail"));
    QCOMPARE(update->InfoCaption.OkButton, QStringLiteral("&OK"));
    QCOMPARE(update->InfoCaption.CancelButton, QStringLiteral("&Cancel"));
    QCOMPARE(update->InfoCaption.CheckForUpdate, QStringLiteral("C&heck for updates in the future"));
    QCOMPARE(update->Options, UpdateOptions(uoRunUpdate));
    // The Windows drive name is the default on every platform; windowsFolderNameIsNoFolderHere
    // shows it is not taken as a relative folder elsewhere.
    QCOMPARE(update->TargetFolder, QStringLiteral("c:\\"));
    QCOMPARE(update->HTTPPort, quint16(80));
    QVERIFY(update->UserName.isEmpty() && update->Password.isEmpty());
    QVERIFY(!update->isRunning());

    // An address given with its scheme keeps it.
    options.updatePageUrl = QStringLiteral("HTTP://www.quillmere.example/u.htm");
    // Made without a parent, so the unique_ptr owns it; the first component goes with owner.
    std::unique_ptr<WebUpdate> second(module->createWebUpdate(options, nullptr));
    QCOMPARE(second->ProductInfo.URL, QStringLiteral("HTTP://www.quillmere.example/u.htm"));
}

// Every row must end the check with DownloadError right after AfterGetInfo, as if nothing had been
// fetched.
void TestWebUpdate::noValidPage_data()
{
    QTest::addColumn<bool>("portClosed");
    QTest::addColumn<TestHttpServer::Response>("response");

    TestHttpServer::Response response;
    // The response is unused: with the port closed, no request reaches the server at all.
    QTest::newRow("no connection (closed port)") << true << response;

    response.body.clear();
    QTest::newRow("empty body") << false << response;

    Page page;
    response.body = "<html><body>No tags here</body></html>";
    QTest::newRow("no tags") << false << response;

    // Only the case differs from a valid page, so case alone decides.
    response.body = page.html().replace("META NAME", "meta name");
    QTest::newRow("lower-case markers") << false << response;

    response.body = page.html().replace("mxVersion", "MXVERSION");
    QTest::newRow("tag name in capitals") << false << response;

    response.body = page.html().replace("mxVersion", "mxversion");
    QTest::newRow("tag name in lower case") << false << response;

    // A null version drops the line entirely, while the next row keeps an empty CONTENT.
    Page noVersion;
    noVersion.version = QByteArray();
    response.body = noVersion.html();
    QTest::newRow("no version") << false << response;

    noVersion.version = "";
    response.body = noVersion.html();
    QTest::newRow("empty version") << false << response;

    Page noProduct;
    noProduct.product = QByteArray();
    response.body = noProduct.html();
    QTest::newRow("no product name") << false << response;

    // The body is replaced right after; only the error status and a body that is no update page
    // remain.
    response.body = page.html();
    response.statusLine = "HTTP/1.1 500 Internal Server Error";
    response.body = "<html><body>The server broke</body></html>";
    QTest::newRow("server error page") << false << response;

    TestHttpServer::Response silent;
    silent.silent = true;
    // The server takes the request and never answers; with a 500 ms idle limit the row ends
    // quickly.
    QTest::newRow("no answer") << false << silent;

    TestHttpServer::Response stalled;
    stalled.body = page.html();
    // Sends 10 bytes of a valid page and then goes quiet without closing.
    stalled.bodyBytesSent = 10;
    stalled.silentAfterPart = true;
    QTest::newRow("body stalls") << false << stalled;
}

void TestWebUpdate::noValidPage()
{
    QFETCH(bool, portClosed);
    QFETCH(TestHttpServer::Response, response);
    m_server->setResponse("/update.htm", response);
    // The 500 ms idle limit keeps the silent and stalling rows short.
    const auto update = makeUpdate(500);
    if (portClosed)
        update->HTTPPort = TestHttpServer::closedPort();
    EventLog log(*update);

    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events, QStringList({"BeforeGetInfo", "AfterGetInfo", "DownloadError"}));
    QVERIFY(!update->isRunning());
    // No row, however far it gets, asks for the statement, because no page was found to be
    // confirmed.
    QCOMPARE(m_server->requestedTargets(), portClosed ? QList<QByteArray>() : QList<QByteArray>{"/update.htm"});
    // Values may be partly filled from what arrived, but never both version and product.
    QVERIFY(update->pageValues().Version.isEmpty() || update->pageValues().ProductName.isEmpty());
}

// The limit counts bytes of the page body: a page exactly as long as the limit is read, and the
// same page against a limit one byte shorter is refused.
void TestWebUpdate::pageSizeLimit()
{
    Page page;
    page.text = QByteArray(2000, 'x');
    const QByteArray html = page.html();
    servePage("/update.htm", html);

    // Exactly at the limit the page counts; one byte over, it does not.
    const auto atLimit = makeUpdate(5000, 10, html.size());
    EventLog log(*atLimit);
    log.answerCanUpdate = false;
    QCOMPARE(runCheck(*atLimit), kNotDownloaded);
    // The third event is the update question, which comes only after the page was read whole and
    // its statement confirmed.
    QCOMPARE(log.events.value(2), kUpdateAvailable);

    const auto overLimit = makeUpdate(5000, 10, html.size() - 1);
    EventLog overLog(*overLimit);
    QCOMPARE(runCheck(*overLimit), kNotDownloaded);
    // A page over the limit ends like no page at all.
    QCOMPARE(overLog.events, QStringList({"BeforeGetInfo", "AfterGetInfo", "DownloadError"}));
}

// Each is no newer than 2.73 by the version rules: equal, 7 and 8 below 73, a third part beyond
// the installed ones, or an unreadable part taken as 0.
void TestWebUpdate::upToDate_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::newRow("2.73") << QByteArray("2.73");
    QTest::newRow("2.7") << QByteArray("2.7");
    QTest::newRow("2.8") << QByteArray("2.8");
    QTest::newRow("2.73.1") << QByteArray("2.73.1");
    QTest::newRow("beta") << QByteArray("beta");
}

void TestWebUpdate::upToDate()
{
    QFETCH(QByteArray, version);
    Page page;
    page.version = version;
    serveSite(page);
    const auto update = makeUpdate();
    EventLog log(*update);

    QCOMPARE(runCheck(*update), kNotDownloaded);
    // "Up to date" is believed only after its statement is checked, which is why the statement is
    // fetched below even though nothing is offered.
    QCOMPARE(log.events, QStringList({"BeforeGetInfo", "AfterGetInfo", "NoUpdateFound"}));
    QCOMPARE(m_server->requestedTargets(), (QList<QByteArray>{"/update.htm", "/update.htm.minisig"}));
    // The page's values stay readable after the check ends.
    QCOMPARE(update->pageValues().Version, QString::fromLatin1(version));
    QCOMPARE(update->pageValues().Author, QStringLiteral("Quillmere"));
}

// Saying no to the update question ends the check before the dialog, although the dialog would be
// shown. No file or file signature is fetched either.
void TestWebUpdate::updateAnsweredNo()
{
    serveSite(Page{});
    const auto update = makeUpdate();
    EventLog log(*update);
    log.answerCanUpdate = false;
    log.answerShowInfo = true;
    DialogAnswer dialog([](QDialog* d) { d->reject(); });

    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events, QStringList({"BeforeGetInfo", "AfterGetInfo", kUpdateAvailable}));
    QVERIFY(!dialog.seen);
    QCOMPARE(m_server->requestedTargets(), (QList<QByteArray>{"/update.htm", "/update.htm.minisig"}));
    QVERIFY(!QFile::exists(target()));
}

// requests is the exact order of requests: page, page statement, file signature, then file.
void TestWebUpdate::downloadAndStart_data()
{
    QTest::addColumn<QByteArray>("download");
    QTest::addColumn<bool>("legacySignature");
    QTest::addColumn<bool>("pageWithoutLength");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QByteArray>("file");

    // The file's signature comes first: it says how long the file is.
    const QList<QByteArray> files{"/update.htm", "/update.htm.minisig", "/files/setup.sh.minisig", "/files/setup.sh"};
    // The prehashed and plain (legacy) signature forms must both verify.
    QTest::newRow("prehashed signature") << QByteArray("127.0.0.1/files/setup.sh") << false << false << files
                                         << kScript;
    QTest::newRow("plain signature") << QByteArray("http://127.0.0.1/files/setup.sh") << true << false << files
                                     << kScript;
    QTest::newRow("page without Content-Length")
        << QByteArray("127.0.0.1/files/setup.sh") << false << true << files << kScript;
    // A bare name is taken as a path at the root of the page's own host, so "/setup.sh" is asked
    // for.
    QTest::newRow("address without a slash: on the page's host")
        << QByteArray("setup.sh") << false << false
        << QList<QByteArray>{"/update.htm", "/update.htm.minisig", "/setup.sh.minisig", "/setup.sh"} << kScript;

    // Many times the blocks the file is received, written and hashed in, with no two lines alike, so a block
    // lost, repeated or hashed out of turn fails the signature.
    QByteArray large = kScript;
    // About 5 MiB of lines, each carrying its own number, so no two blocks of the file are alike.
    for (int line = 0; large.size() < 5 * 1024 * 1024; ++line)
        large += "# " + QByteArray::number(line) + '\n';
    QTest::newRow("file of many blocks") << QByteArray("127.0.0.1/files/setup.sh") << false << false << files << large;
}

void TestWebUpdate::downloadAndStart()
{
    QFETCH(QByteArray, download);
    QFETCH(bool, legacySignature);
    QFETCH(bool, pageWithoutLength);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QByteArray, file);

    const QString marker = m_target->filePath(QStringLiteral("marker"));
    Page page;
    page.download = download;
    // The script writes "started" into the marker, which proves it ran with the page's parameters
    // in their order.
    page.runParameters = marker.toUtf8() + " started";
    serveSite(page, file, page.signature(*m_key, file, legacySignature));
    // Also served at the root for the bare-name row; other rows never ask for it, as their exact
    // request lists show.
    m_server->setBody("/setup.sh", file);
    m_server->setBody("/setup.sh.minisig", page.signature(*m_key, file, legacySignature));
    // Same page, sent without a length header; the statement served earlier still matches it.
    if (pageWithoutLength) {
        TestHttpServer::Response response;
        response.body = page.html();
        response.sendContentLength = false;
        m_server->setResponse("/update.htm", response);
    }
    const auto update = makeUpdate();
    EventLog log(*update);
#ifdef Q_OS_LINUX
    // Taken before the check so that children started by earlier tests do not count.
    const QSet<QString> childrenBefore = childProcesses();
#endif

    QCOMPARE(runCheck(*update), kDownloaded);
    QVERIFY(!update->isRunning());
    QCOMPARE(log.events, eventsUpToDownload() << QStringLiteral("AfterDownload ") + target());
    QVERIFY(test::FileContent(target()) == file);
    QCOMPARE(m_server->requestedTargets(), requests);
    // The script runs detached, so its marker may appear only after the check has ended.
    QTRY_COMPARE_WITH_TIMEOUT(test::FileContent(marker), QByteArray("started"), 10000);
    // The downloaded file must be executable by its owner to start at all.
    QVERIFY(QFileInfo(target()).permission(QFileDevice::ExeOwner));
#ifdef Q_OS_LINUX
    // The started program ends, and is collected then: it does not linger as a zombie while this process runs.
    QTRY_VERIFY_WITH_TIMEOUT((childProcesses() - childrenBefore).isEmpty(), 30000);
#endif

    // The file's progress: announced length each time, ending with every byte.
    QVERIFY(!log.progress.isEmpty());
    // The last progress entry carries the full length as both total and received.
    QCOMPARE(log.progress.constLast(), (QPair<qint64, qint64>(file.size(), file.size())));

    // The server itself answers, uncompressed and without credentials.
    for (const TestHttpServer::Request& request : m_server->requests()) {
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("accept-encoding"), QByteArray("identity"));
        QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
        QCOMPARE(request.headers.value("pragma"), QByteArray("no-cache"));
        QCOMPARE(request.headers.value("host"), "127.0.0.1:" + QByteArray::number(m_server->port()));
        QVERIFY(!request.headers.contains("authorization"));
    }
}

// 3xx answers carry a Location header to a page that must never be asked for.
void TestWebUpdate::nonSuccessStatus_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::newRow("page moved") << QByteArray("/update.htm") << QByteArray("HTTP/1.1 302 Found");
    QTest::newRow("page not found") << QByteArray("/update.htm") << QByteArray("HTTP/1.1 404 Not Found");
    QTest::newRow("file not found") << QByteArray("/files/setup.sh") << QByteArray("HTTP/1.1 404 Not Found");
    QTest::newRow("file: server error") << QByteArray("/files/setup.sh")
                                        << QByteArray("HTTP/1.1 500 Internal Server Error");
    QTest::newRow("file moved") << QByteArray("/files/setup.sh") << QByteArray("HTTP/1.1 301 Moved Permanently");
}

void TestWebUpdate::nonSuccessStatus()
{
    // An answer that is not a success is no page and no file, whatever its body holds.
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, statusLine);
    Page page;
    serveSite(page);
    TestHttpServer::Response answer;
    answer.statusLine = statusLine;
    answer.extraHeaders = {"Location: http://127.0.0.1/elsewhere.htm"};
    // The body is a valid page or the real script, so the status alone must cause the refusal.
    answer.body = path == "/update.htm" ? page.html() : kScript;
    m_server->setResponse(path, answer);
    const auto update = makeUpdate();
    EventLog log(*update);
    // Progress is cleared at the file's start, so that only the file transfer's progress is
    // judged.
    log.onBeforeDownload = [&] { log.progress.clear(); };

    QCOMPARE(runCheck(*update), kNotDownloaded);
    // A refused page ends like noValidPage; a refused file ends after the usual events up to its
    // download.
    if (path == "/update.htm")
        QCOMPARE(log.events, QStringList({"BeforeGetInfo", "AfterGetInfo", "DownloadError"}));
    else
        QCOMPARE(log.events, eventsUpToDownload() << QStringLiteral("DownloadError"));
    // Nothing of the body was taken, and nothing is left in the folder.
    for (const auto& [total, received] : std::as_const(log.progress))
        QCOMPARE(received, qint64(0));
    QCOMPARE(folderEntries(m_target->path()), QStringList());
    QVERIFY(!m_server->requestedTargets().contains("/elsewhere.htm"));
    // With no page, the check never reaches the file's signature.
    if (path == "/update.htm")
        QVERIFY(!m_server->requestedTargets().contains("/files/setup.sh.minisig"));
}

void TestWebUpdate::transferTimeBound_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("page") << QByteArray("/update.htm");
    QTest::newRow("file") << QByteArray("/files/setup.sh");
}

// At one byte per 100 ms the idle limit of 5 s never fires. The 4000-byte file would take over 400
// s, and even the page takes longer than the 1.5 s bound on the whole transfer.
void TestWebUpdate::transferTimeBound()
{
    // A byte at a time, each well within the idle limit: only a bound on the whole transfer ends it.
    QFETCH(QByteArray, path);
    Page page;
    const QByteArray file = kScript + QByteArray(4000, '#');
    serveSite(page, file);
    TestHttpServer::Response trickle;
    trickle.body = path == "/update.htm" ? page.html() : file;
    trickle.blockSize = 1;
    trickle.blockDelayMs = 100;
    m_server->setResponse(path, trickle);
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = m_server->port();
    options.targetFolder = m_target->path();
    options.publicKeys = m_publicKeys;
    options.idleTimeoutMs = 5000;
    // The bound on a whole transfer, apart from the idle limit.
    options.transferTimeoutMs = 1500;
    NetworkWebUpdate update(options);
    update.ProductInfo.Version = kInstalled;
    EventLog log(update);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runCheck(update, 15000), kNotDownloaded);
    const qint64 elapsed = clock.elapsed();
    // At least about the transfer bound, and far below the time a full trickle would take.
    QVERIFY2(elapsed >= 1400 && elapsed < 6000, qPrintable(QString::number(elapsed)));
    QCOMPARE(log.events.constLast(), QStringLiteral("DownloadError"));
    // Some bytes did arrive, so the whole-transfer bound ended it, not the idle limit.
    QVERIFY(!log.progress.isEmpty());
    QCOMPARE(folderEntries(m_target->path()), QStringList());
}

void TestWebUpdate::downloadBoundBySignedLength()
{
    // The answer announces a gibibyte and trickles: bounded by what it announced, it would hold the check for
    // hours. The signed length refuses it as soon as its headers are in.
    Page page;
    serveSite(page);
    TestHttpServer::Response trickle;
    trickle.body = kScript + QByteArray(4000, '#');
    // 2^30 = 1073741824 bytes, which is not over the 1 GiB refused outright in downloadFails. Only
    // the shorter signed length of the script can refuse it.
    trickle.contentLength = QByteArray::number(qint64(1) << 30);
    trickle.blockSize = 1;
    trickle.blockDelayMs = 100;
    m_server->setResponse("/files/setup.sh", trickle);
    const auto update = makeUpdate();
    EventLog log(*update);

    QCOMPARE(runCheck(*update), kNotDownloaded);
    // The refusal is a verification failure, not a download error, and it comes without a block of
    // the body being taken.
    QCOMPARE(log.events, eventsUpToDownload() << QStringLiteral("VerificationFailed ") + target());
    for (const auto& [total, received] : std::as_const(log.progress))
        QVERIFY2(total != qint64(1) << 30, "a block of the announced file was taken");
    QCOMPARE(folderEntries(m_target->path()), QStringList());
}

// answer picks the user's action; checkBox is the state AfterShowInfo must report. Cancel and
// Escape leave the box ticked.
void TestWebUpdate::infoDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("checkBox");
    QTest::newRow("OK") << "ok" << true << true;
    // Return must trigger OK, the dialog's default button.
    QTest::newRow("Return: OK is the default") << "return" << true << true;
    QTest::newRow("box unticked, OK") << "untick" << true << false;
    QTest::newRow("Cancel") << "cancel" << false << true;
    QTest::newRow("Escape") << "escape" << false << true;
}

void TestWebUpdate::infoDialog()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, checkBox);
    serveSite(Page{});
    const auto update = makeUpdate();
    // Without uoRunUpdate an accepted offer downloads the file and stops there, so the file stays
    // for the check below.
    update->Options = {};
    EventLog log(*update);
    log.answerShowInfo = true;

    QString title;
    QString pageText;
    bool tickedOnOpen = false;
    QString okText, cancelText, boxText;
    DialogAnswer dialog([&](QDialog* d) {
        // Everything is read inside the answer, while the dialog is open and before the click
        // closes it.
        title = d->windowTitle();
        pageText = d->findChild<QTextBrowser*>()->toPlainText();
        auto* box = d->findChild<QCheckBox*>();
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("ok"));
        auto* cancel = d->findChild<QPushButton*>(QStringLiteral("cancel"));
        tickedOnOpen = box->isChecked();
        okText = ok->text();
        cancelText = cancel->text();
        boxText = box->text();
        if (answer == QLatin1String("ok"))
            QTest::mouseClick(ok, Qt::LeftButton);
        else if (answer == QLatin1String("return"))
            QTest::keyClick(d, Qt::Key_Return);
        else if (answer == QLatin1String("untick")) {
            // Clicked at a point inside the box's indicator near its left edge, half its height in
            // from each side.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (answer == QLatin1String("cancel"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            QTest::keyClick(d, Qt::Key_Escape);
    });

    QCOMPARE(runCheck(*update), outcome(accepted));
    QVERIFY(dialog.seen);
    // The caption and button texts are the component's defaults checked in factoryAndSettings.
    QCOMPARE(title, QStringLiteral("mxWebUpdate"));
    QVERIFY2(pageText.contains(QStringLiteral("A new version of Orvana is out.")), qPrintable(pageText));
    // The box starts ticked, so only the "untick" row reports AfterShowInfo false.
    QVERIFY(tickedOnOpen);
    QCOMPARE(okText, QStringLiteral("&OK"));
    QCOMPARE(cancelText, QStringLiteral("&Cancel"));
    QCOMPARE(boxText, QStringLiteral("C&heck for updates in the future"));

    QStringList expected{"BeforeGetInfo", "AfterGetInfo", kUpdateAvailable, "BeforeShowInfo true",
                         QStringLiteral("AfterShowInfo %1").arg(checkBox ? "true" : "false")};
    if (accepted)
        expected << QStringLiteral("GetClientFileName ") + target() << QStringLiteral("BeforeDownload ") + target()
                 << QStringLiteral("AfterDownload ") + target();
    QCOMPARE(log.events, expected);
    // A cancelled dialog leaves no file; an accepted one leaves the downloaded file.
    QCOMPARE(QFile::exists(target()), accepted);
}

// Checks that the dialog is a child of the component's parent window, has no close button, and is
// kept between checks. On a later check it shows the page afresh with its box ticked again.
void TestWebUpdate::infoDialogKeptAndTickedAfresh()
{
    Page page;
    serveSite(page);
    QWidget window;
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = m_server->port();
    options.publicKeys = m_publicKeys;
    // No target folder is given; a cancelled dialog ends each check before any file is made.
    NetworkWebUpdate update(options, &window);
    update.ProductInfo.Version = kInstalled;
    EventLog log(update);
    log.answerShowInfo = true;

    QPointer<QDialog> first;
    DialogAnswer untickAndCancel([&](QDialog* d) {
        first = d;
        QCOMPARE(d->parentWidget(), &window);
        QVERIFY(d->windowFlags().testFlag(Qt::CustomizeWindowHint));
        // Without a close button, the only ways out are OK, Cancel and Escape.
        QVERIFY(!d->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(d->findChild<QCheckBox*>()->isChecked());
        d->findChild<QCheckBox*>()->setChecked(false);
        d->reject();
    });
    QCOMPARE(runCheck(update), kNotDownloaded);
    QCOMPARE(log.events.constLast(), QStringLiteral("AfterShowInfo false"));
    QVERIFY(first);
    // Hidden, not deleted: the QPointer still holds it.
    QVERIFY(!first->isVisible());

    // The same dialog comes back, box ticked again, with the page as it reads now.
    page.text = "Second visit.";
    serveSite(page);
    bool tickedAgain = false;
    QString pageText;
    // The first DialogAnswer stopped its timer after its one answer, so only this one handles the
    // second dialog.
    DialogAnswer cancel([&](QDialog* d) {
        QCOMPARE(d, first.data());
        tickedAgain = d->findChild<QCheckBox*>()->isChecked();
        pageText = d->findChild<QTextBrowser*>()->toPlainText();
        d->reject();
    });
    QCOMPARE(runCheck(update), kNotDownloaded);
    QVERIFY(cancel.seen);
    QVERIFY(tickedAgain);
    QVERIFY(pageText.contains(QStringLiteral("Second visit.")));
    // Cancelling with the box ticked again reports that future checks stay on.
    QCOMPARE(log.events.constLast(), QStringLiteral("AfterShowInfo true"));
}

void TestWebUpdate::infoPageLoadsNothingFromElsewhere()
{
    // A picture of this computer's own: were it read, the dialog would show a red square.
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString local = m_target->filePath(QStringLiteral("local.png"));
    QVERIFY(red.save(local));
    const QByteArray localUrl = QUrl::fromLocalFile(local).toEncoded();

    // The same test server under a full address, so any fetch from it shows up in
    // requestedTargets.
    const QByteArray elsewhere = "http://127.0.0.1:" + QByteArray::number(m_server->port());
    Page page;
    page.text = "<img src=\"" + elsewhere + "/picture.png\"><a href=\"" + elsewhere +
                "/link.htm\">link</a><img src=\"" + localUrl + "\"><img src=\"" + local.toUtf8() + "\">";
    serveSite(page);
    // Served so that an attempted fetch would succeed and be seen.
    m_server->setBody("/picture.png", "not really a picture");
    const auto update = makeUpdate();
    EventLog log(*update);
    log.answerShowInfo = true;
    QString pageText;
    int redPixels = -1;
    DialogAnswer dialog([&](QDialog* d) {
        auto* browser = d->findChild<QTextBrowser*>();
        pageText = browser->toPlainText();
        // Counts exact red pixels in the rendered view; a loaded local picture would add 3600 of
        // them.
        const QImage shown = browser->viewport()->grab().toImage();
        redPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                redPixels += shown.pixel(x, y) == qRgb(255, 0, 0);
        // Following the link is not possible either.
        browser->setSource(QUrl(QString::fromLatin1(elsewhere + "/link.htm")));
        // Gives a load the link might start time to reach the server.
        QTest::qWait(100);
        d->reject();
    });
    QCOMPARE(runCheck(*update), kNotDownloaded);
    QVERIFY(dialog.seen);
    // Only the page and its statement were ever asked for, through neither picture nor link.
    QCOMPARE(m_server->requestedTargets(), (QList<QByteArray>{"/update.htm", "/update.htm.minisig"}));
    QVERIFY(pageText.contains(QStringLiteral("link")));
    QCOMPARE(redPixels, 0);

    // The browser is also asked directly, one kind of resource at a time.
    InfoPageBrowser browser;
    const auto loaded = [&](const QString& url, int type = QTextDocument::ImageResource) {
        return browser.loadResource(type, QUrl(url)).toByteArray();
    };
    // Style sheets and other texts of this computer are not read either.
    const QString localCss = m_target->filePath(QStringLiteral("local.css"));
    {
        QFile css(localCss);
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("p { color: red }");
    }
    // A local file is refused as a file address and as a bare path.
    QVERIFY(loaded(QUrl::fromLocalFile(localCss).toString(), QTextDocument::StyleSheetResource).isEmpty());
    QVERIFY(loaded(localCss, QTextDocument::StyleSheetResource).isEmpty());
    // Resources built into the program are refused too, as are addresses on other hosts.
    QVERIFY(loaded(QStringLiteral("qrc:/help/how-to-use.txt"), QTextDocument::HtmlResource).isEmpty());
    QVERIFY(loaded(QString::fromLatin1(elsewhere + "/picture.png")).isEmpty());
    // A picture that does not decode is a clear pixel, never its bytes for the document to try its own decoders on.
    const QImage notPicture =
        browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("data:image/png;base64,aGVsbG8=")))
            .value<QImage>();
    // A one-pixel picture with alpha 0 stands in for bytes that do not decode.
    QCOMPARE(notPicture.size(), QSize(1, 1));
    QCOMPARE(qAlpha(notPicture.pixel(0, 0)), 0);
    // A data address is the one source that is read, and its percent-encoding is undone.
    QCOMPARE(loaded(QStringLiteral("data:text/css,p%20%7B%7D"), QTextDocument::StyleSheetResource), QByteArray("p {}"));
}

// address is the mxRedirection value and requested the path it must lead to on the test server.
void TestWebUpdate::redirection_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("requested");
    QTest::newRow("full address") << QByteArray("http://127.0.0.1/next/page.htm") << QByteArray("/next/page.htm");
    QTest::newRow("no scheme") << QByteArray("127.0.0.1/next/page.htm") << QByteArray("/next/page.htm");
    QTest::newRow("no slash: on the update page's host") << QByteArray("page.htm") << QByteArray("/page.htm");
}

void TestWebUpdate::redirection()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, requested);
    // The first page's own values all give way to the next page's.
    Page first;
    first.version = "9.0";
    first.clientName = "first.sh";
    first.redirection = address;
    first.text = "First page.";
    Page second;
    second.text = "Second page.";
    m_server->setBody("/update.htm", first.html());
    // The page that gives the values is the one whose statement counts.
    servePage(requested, second.html());
    const auto update = makeUpdate();
    EventLog log(*update);
    log.answerCanUpdate = false;

    QCOMPARE(runCheck(*update), kNotDownloaded);
    // The question names 2.74, the second page's version, not the first's 9.0.
    QCOMPARE(log.events.constLast(), kUpdateAvailable);
    QCOMPARE(m_server->requestedTargets(), (QList<QByteArray>{"/update.htm", requested, requested + ".minisig"}));
    QCOMPARE(update->pageValues().ClientFileName, QStringLiteral("setup.sh"));
    // The final page names no redirection, so none is left in the values.
    QVERIFY(update->pageValues().Redirection.isEmpty());
    QCOMPARE(update->pageValues().Email, QStringLiteral("support@quillmere.example"));

    // Redirections are followed up to ten deep: the eleventh counts as a page not fetched, and so does a page
    // naming itself.
    Page hop;
    for (int i = 1; i <= 11; ++i) {
        hop.redirection = "hop" + QByteArray::number(i) + ".htm";
        m_server->setBody("/hop" + QByteArray::number(i - 1) + ".htm", hop.html());
    }
    servePage("/hop11.htm", second.html());
    update->ProductInfo.URL = QStringLiteral("127.0.0.1/hop1.htm");
    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events.constLast(), kUpdateAvailable);
    update->ProductInfo.URL = QStringLiteral("127.0.0.1/hop0.htm");
    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events.constLast(), QStringLiteral("DownloadError"));

    // A page redirecting to itself: 11 requests are counted, the first fetch and ten redirections,
    // with no statement asked for after them. The values are then left empty.
    Page loop;
    loop.redirection = "loop.htm";
    m_server->setBody("/loop.htm", loop.html());
    update->ProductInfo.URL = QStringLiteral("127.0.0.1/loop.htm");
    const qsizetype before = m_server->requests().size();
    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events.constLast(), QStringLiteral("DownloadError"));
    QCOMPARE(m_server->requests().size() - before, 11);
    QCOMPARE(update->pageValues(), WebUpdatePageValues{});

    // A redirection to a page that cannot be fetched leaves no values either.
    first.redirection = "missing.htm";
    m_server->setBody("/update.htm", first.html());
    // A plain default response, which the check must treat as a page it cannot use.
    m_server->setResponse("/missing.htm", TestHttpServer::Response{});
    update->ProductInfo.URL = QStringLiteral("127.0.0.1/update.htm");
    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events.constLast(), QStringLiteral("DownloadError"));
}

void TestWebUpdate::infoDialogShowsThePageItsStatementCovers()
{
    // Someone on the path answers the first address with a page of their own that redirects to the genuine one:
    // what the dialog shows must be the page the maker signed, never the unsigned first one.
    Page first;
    first.redirection = "genuine.htm";
    first.text = "Run this command first.";
    // Served without a statement: only the genuine page it redirects to is signed.
    m_server->setBody("/update.htm", first.html());
    Page genuine;
    genuine.text = "The maker's own words.";
    servePage("/genuine.htm", genuine.html());
    const auto update = makeUpdate();
    EventLog log(*update);
    log.answerShowInfo = true;
    QString pageText;
    DialogAnswer dialog([&](QDialog* d) {
        pageText = d->findChild<QTextBrowser*>()->toPlainText();
        d->reject();
    });
    QCOMPARE(runCheck(*update), kNotDownloaded);
    QVERIFY(dialog.seen);
    QVERIFY2(pageText.contains(QStringLiteral("The maker's own words.")), qPrintable(pageText));
    // No text of the unsigned page may be shown, not even beside the genuine text.
    QVERIFY2(!pageText.contains(QStringLiteral("Run this command")), qPrintable(pageText));
}

void TestWebUpdate::infoPageBoundedBeforeItIsLaidOut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("shown");
    // Wraps inner in depth tables, each one inside the last.
    const auto nestedTables = [](int depth, const QByteArray& inner) {
        return QByteArray("<table><tr><td>").repeated(depth) + inner + QByteArray("</td></tr></table>").repeated(depth);
    };
    QTest::newRow("a table in a table, a list, a picture: shown")
        << nestedTables(2, "<ul><li>one</li><li>two</li></ul><img src=\"data:image/png;base64,\">") << true;
    // Four tables deep is already too deep, while two pass.
    QTest::newRow("tables four deep") << nestedTables(4, "x") << false;
    // Upper-case tag names count the same.
    QTest::newRow("TABLES four deep, upper case") << nestedTables(4, "x").toUpper() << false;
    // Seventeen tables, each only one deep, are too many side by side.
    QTest::newRow("seventeen tables side by side") << nestedTables(1, "x").repeated(17) << false;
    QTest::newRow("more than a thousand elements") << QByteArray("<b>x</b>").repeated(1001) << false;
    QTest::newRow("more than 64 KiB of text") << QByteArray("<p>") + QByteArray(65 * 1024, 'x') << false;
    // What held the GUI thread for ten minutes; it comes within the page limit and carries a good statement.
    QTest::newRow("a megabyte of nested tables") << nestedTables(100, "x").repeated(300) << false;
}

void TestWebUpdate::infoPageBoundedBeforeItIsLaidOut()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, shown);
    Page page;
    page.text = "Words before. " + body;
    serveSite(page);
    const auto update = makeUpdate();
    // Without uoRunUpdate, OK only downloads, so the offer is shown to stand even when its
    // description is not.
    update->Options = {};
    EventLog log(*update);
    log.answerShowInfo = true;
    QString pageText;
    DialogAnswer dialog([&](QDialog* d) {
        pageText = d->findChild<QTextBrowser*>()->toPlainText();
        // The offer stands: the user may still take it.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    // A minute allows for a slow machine; a page that had to be laid out in full would outlast it.
    QCOMPARE(runCheck(*update, 60000), kDownloaded);
    QVERIFY(dialog.seen);
    const QString notShown =
        QStringLiteral("The description of this update is too long or too complex to be shown here.");
    if (shown) {
        QVERIFY2(pageText.contains(QStringLiteral("Words before.")), qPrintable(pageText));
        QVERIFY(pageText.contains(QStringLiteral("two")));
    } else {
        // Only the fixed notice is shown, nothing of the page.
        QCOMPARE(pageText, notShown);
    }
    QCOMPARE(test::FileContent(target()), kScript);
}

// Every name is to be refused before anything is fetched, even harmless-looking ones such as
// "setup..sh".
void TestWebUpdate::badClientName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("..") << QByteArray("..");
    QTest::newRow("parent folder") << QByteArray("..\\setup.sh");
    QTest::newRow("dots inside") << QByteArray("setup..sh");
    QTest::newRow("slash") << QByteArray("sub/setup.sh");
    QTest::newRow("absolute") << QByteArray("/etc/setup.sh");
    QTest::newRow("backslash") << QByteArray("sub\\setup.sh");
    // A drive letter with a relative path after it.
    QTest::newRow("drive") << QByteArray("c:setup.sh");
    QTest::newRow("drive and folder") << QByteArray("C:\\setup.sh");
    // A control character would cut the name short (NUL) or hide part of it.
    QTest::newRow("NUL") << QByteArray("evil\0.sh", 8);
    QTest::newRow("tab") << QByteArray("evil\t.sh");
    QTest::newRow("escape") << QByteArray("evil\x1b[8m.sh");
    QTest::newRow("delete") << QByteArray("evil\x7f.sh");
    // The two UTF-8 bytes of a C1 control character.
    QTest::newRow("C1 control (UTF-8)") << QByteArray("evil\xc2\x9b.sh");
}

void TestWebUpdate::badClientName()
{
    QFETCH(QByteArray, name);
    Page page;
    page.clientName = name;
    serveSite(page);
    const auto update = makeUpdate();
    EventLog log(*update);

    QCOMPARE(runCheck(*update), kNotDownloaded);
    // The check ends right after the dialog step, without asking the client file name handler.
    QCOMPARE(log.events, QStringList({"BeforeGetInfo", "AfterGetInfo", kUpdateAvailable, "BeforeShowInfo true",
                                      "AfterShowInfo true", "DownloadError"}));
    QCOMPARE(m_server->requestedTargets(), (QList<QByteArray>{"/update.htm", "/update.htm.minisig"}));
    // The folder stays empty and the file is not asked for, nor its signature.
    QCOMPARE(QDir(m_target->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The handler's answer, when it gives one, overrides the option in either direction.
void TestWebUpdate::existingFile_data()
{
    QTest::addColumn<bool>("overwriteOption");
    QTest::addColumn<std::optional<bool>>("handlerAnswer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("kept") << false << std::optional<bool>() << false;
    QTest::newRow("handler allows overwriting") << false << std::optional<bool>(true) << true;
    QTest::newRow("uoOverwrite") << true << std::optional<bool>() << true;
    QTest::newRow("uoOverwrite, handler refuses") << true << std::optional<bool>(false) << false;
}

void TestWebUpdate::existingFile()
{
    QFETCH(bool, overwriteOption);
    QFETCH(std::optional<bool>, handlerAnswer);
    QFETCH(bool, replaced);
    serveSite(Page{});
    {
        // Stands at the target path before the check starts.
        QFile earlier(target());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("left by an earlier try");
    }
    const auto update = makeUpdate();
    update->Options = overwriteOption ? UpdateOptions(uoOverwrite) : UpdateOptions();
    EventLog log(*update);
    log.answerOverwrite = handlerAnswer;

    QCOMPARE(runCheck(*update), outcome(replaced));
    QStringList expected{"BeforeGetInfo",
                         "AfterGetInfo",
                         kUpdateAvailable,
                         "BeforeShowInfo true",
                         "AfterShowInfo true",
                         QStringLiteral("GetClientFileName ") + target(),
                         QStringLiteral("ClientFileExists %1 %2").arg(target(), overwriteOption ? "true" : "false")};
    if (replaced)
        expected << QStringLiteral("BeforeDownload ") + target() << QStringLiteral("AfterDownload ") + target();
    else
        expected << QStringLiteral("DownloadError");
    QCOMPARE(log.events, expected);
    QCOMPARE(test::FileContent(target()), replaced ? kScript : QByteArray("left by an earlier try"));
    QCOMPARE(m_server->requestedTargets().contains("/files/setup.sh"), replaced);
}

namespace {

// Encodes at quality 100, which keeps the JPEG's colour close enough for pixelsOf.
QByteArray encodedPicture(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

QImage filled(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// How many pixels are clearly of the colour (a JPEG's are only near it).
int pixelsOf(const QImage& shown, QColor colour)
{
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            count += qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
                     qAbs(c.blue() - colour.blue()) < 40;
        }
    }
    return count;
}

} // namespace

void TestWebUpdate::infoPageShowsOnlyRasterPictures_data()
{
    QTest::addColumn<QByteArray>("mediaType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("shown");

    // A picture of this computer's own, which an SVG could refer to by its path.
    static QTemporaryDir folder;
    const QString local = folder.filePath(QStringLiteral("local.png"));
    filled(60, 60, Qt::red).save(local);
    const QByteArray svgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                               "width=\"60\" height=\"60\">";

    // PNG and JPEG are the only formats these rows expect to be shown.
    QTest::newRow("png") << QByteArray("image/png") << encodedPicture(filled(60, 60, Qt::green), "PNG")
                         << QColor(Qt::green) << true;
    QTest::newRow("jpeg") << QByteArray("image/jpeg") << encodedPicture(filled(60, 60, Qt::blue), "JPEG")
                          << QColor(Qt::blue) << true;
    // The media type counts for nothing: the bytes say what a picture is.
    QTest::newRow("png called svg") << QByteArray("image/svg+xml") << encodedPicture(filled(60, 60, Qt::green), "PNG")
                                    << QColor(Qt::green) << true;
    // An SVG is refused even when the media type is right, whether it draws shapes or refers to a
    // local picture.
    QTest::newRow("svg with a local picture")
        << QByteArray("image/svg+xml")
        << svgHead + "<image width=\"60\" height=\"60\" xlink:href=\"" + local.toUtf8() + "\"/></svg>"
        << QColor(Qt::red) << false;
    QTest::newRow("svg drawing") << QByteArray("image/svg+xml")
                                 << svgHead + "<rect width=\"60\" height=\"60\" fill=\"#00ff00\"/></svg>"
                                 << QColor(Qt::green) << false;
    // BMP is refused, though it is a raster format.
    QTest::newRow("bmp") << QByteArray("image/bmp") << encodedPicture(filled(60, 60, Qt::green), "BMP")
                         << QColor(Qt::green) << false;
    // 4097 pixels wide is too wide, even at only 60 high.
    QTest::newRow("png too wide") << QByteArray("image/png") << encodedPicture(filled(4097, 60, Qt::green), "PNG")
                                  << QColor(Qt::green) << false;
    // 2100 by 2100 is 4410000 pixels, too many in total though each side is under 4097.
    QTest::newRow("png too large") << QByteArray("image/png") << encodedPicture(filled(2100, 2100, Qt::green), "PNG")
                                   << QColor(Qt::green) << false;
}

void TestWebUpdate::infoPageShowsOnlyRasterPictures()
{
    QFETCH(QByteArray, mediaType);
    QFETCH(QByteArray, data);
    QFETCH(QColor, colour);
    QFETCH(bool, shown);

    // The bytes reach the browser as a base64 data address under the row's media type.
    const QByteArray url = "data:" + mediaType + ";base64," + data.toBase64();
    const QImage loaded =
        InfoPageBrowser().loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(url))).value<QImage>();
    QCOMPARE(loaded.size(), shown ? QImage::fromData(data).size() : QSize(1, 1));

    // The dialog gets the HTML directly, without a check or a server.
    UpdateInfoDialog dialog;
    dialog.present("<p>New</p><img src=\"" + url + "\">", {});
    auto* browser = dialog.findChild<QTextBrowser*>();
    QVERIFY(browser);
    const QImage page = browser->viewport()->grab().toImage();
    dialog.close();
    // At least 2500 of the picture's 3600 pixels must be seen in its colour.
    if (shown)
        QVERIFY2(pixelsOf(page, colour) >= 50 * 50, "the picture is not shown");
    else
        QCOMPARE(pixelsOf(page, colour), 0);
}

void TestWebUpdate::targetFolderMissing()
{
    // Not the world-writable temporary folder: a private one in the user's cache.
    serveSite(Page{});
    // XDG_CACHE_HOME points the cache location into a temporary folder; the guard puts back the
    // earlier value, or unsets it if it had none.
    const QTemporaryDir cache;
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const auto restore = qScopeGuard([&] {
        if (savedCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", savedCache);
    });
    const auto update = makeUpdate();
    update->Options = {};
    // A target folder that does not exist sends the file to the private folder.
    update->TargetFolder = m_target->filePath(QStringLiteral("no such folder"));
    EventLog log(*update);
    QCOMPARE(runCheck(*update), kDownloaded);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
    QVERIFY2(folder.startsWith(cache.path() + u'/'), qPrintable(folder));
    const QString inPrivate = QDir::toNativeSeparators(folder + QStringLiteral("/setup.sh"));
    QVERIFY(log.events.contains(QStringLiteral("GetClientFileName ") + inPrivate));
    QCOMPARE(test::FileContent(inPrivate), kScript);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The user bits are masked out, since on Unix Qt sets them from the current user's access;
    // what is left must be read, write and execute for the owner alone.
    QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), ownerOnly);

    // A file where the folder should be counts as no folder; a private folder opened to others is closed again.
    QFile::remove(inPrivate);
    // Opened to others on purpose; the next check must close it again.
    QVERIFY(QFile::setPermissions(folder, ownerOnly | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    const QString file = m_target->filePath(QStringLiteral("plain file"));
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    // A plain file given as the target folder is treated like a missing folder.
    update->TargetFolder = file;
    QCOMPARE(runCheck(*update), kDownloaded);
    QCOMPARE(test::FileContent(inPrivate), kScript);
    QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), ownerOnly);

    // A folder named with its trailing separator gets no second one.
    update->TargetFolder = m_target->path() + QLatin1Char('/');
    QCOMPARE(runCheck(*update), kDownloaded);
    QVERIFY(log.events.contains(QStringLiteral("GetClientFileName ") + target()));
}

// The link points to an empty, existing folder that would otherwise do. The check must stop before
// asking the file name handler and write nothing into it.
void TestWebUpdate::privateFolderMustBeOurs()
{
    // A link where the private folder should be is not trusted, even to a folder that would do.
    serveSite(Page{});
    const QTemporaryDir elsewhere;
    const QString link = m_target->filePath(QStringLiteral("updates"));
    QVERIFY(QFile::link(elsewhere.path(), link));
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = m_server->port();
    options.targetFolder = m_target->filePath(QStringLiteral("no such folder"));
    options.publicKeys = m_publicKeys;
    // The private folder is set directly, in place of the one under the user's cache.
    options.privateFolder = link;
    NetworkWebUpdate update(options);
    update.ProductInfo.Version = kInstalled;
    EventLog log(update);

    QCOMPARE(runCheck(update), kNotDownloaded);
    QCOMPARE(log.events.constLast(), QStringLiteral("DownloadError"));
    QVERIFY(!log.events.join(u' ').contains(QStringLiteral("GetClientFileName")));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestWebUpdate::windowsFolderNameIsNoFolderHere()
{
#ifdef Q_OS_WIN
    QSKIP("c:\\ is a drive on Windows");
#else
    // The designed folder name, as a folder in the one the program was started from.
    serveSite(Page{});
    const QString started = m_target->filePath(QStringLiteral("started here"));
    // On Unix the backslash and colon are ordinary characters, so this is one folder named like a
    // Windows drive, in the current folder.
    const QString windowsFolder = started + QStringLiteral("/c:\\");
    QVERIFY(QDir().mkpath(windowsFolder));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(started));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    const QString privateFolder = m_target->filePath(QStringLiteral("private"));

    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = m_server->port();
    options.publicKeys = m_publicKeys;
    options.privateFolder = privateFolder;
    NetworkWebUpdate update(options);
    // The default target folder, unchanged.
    QCOMPARE(update.TargetFolder, QStringLiteral("c:\\"));
    update.ProductInfo.Version = kInstalled;
    update.Options = {};
    EventLog log(update);
    QCOMPARE(runCheck(update), kDownloaded);
    // Nothing was written into the folder of that name; the file went to the private folder.
    QCOMPARE(QDir(windowsFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(test::FileContent(privateFolder + QStringLiteral("/setup.sh")), kScript);

    // Nor does any other relative name, even of a folder that is there.
    QVERIFY(QDir().mkpath(started + QStringLiteral("/downloads")));
    update.TargetFolder = QStringLiteral("downloads");
    QCOMPARE(runCheck(update), kDownloaded);
    QCOMPARE(QDir(started + QStringLiteral("/downloads")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    // Even a relative name of a folder that exists in the current folder is passed over for the
    // private folder.
    QVERIFY(log.events.contains(QStringLiteral("GetClientFileName ") + privateFolder + QStringLiteral("/setup.sh")));
#endif
}

// Each row breaks the file transfer in one way; received is the last progress count before it
// fails.
void TestWebUpdate::downloadFails_data()
{
    QTest::addColumn<TestHttpServer::Response>("response");
    // The bytes of the file last reported received before the failure.
    QTest::addColumn<qint64>("received");

    const QByteArray body = kScript + QByteArray(4000, '#');
    TestHttpServer::Response response;
    response.body = body;
    response.sendContentLength = false;
    // A file without a length header is refused, although a page without one is read.
    QTest::newRow("no Content-Length") << response << qint64(0);

    response.sendContentLength = true;
    response.contentLength = "12abc";
    QTest::newRow("Content-Length no whole number") << response << qint64(0);

    response.contentLength = "-5";
    QTest::newRow("negative Content-Length") << response << qint64(0);

    // Refused on the announcement alone, before a byte is written.
    response.contentLength = QByteArray::number((qint64(1) << 30) + 1);
    QTest::newRow("Content-Length over 1 GiB") << response << qint64(0);

    response.contentLength.reset();
    // The length header gives the real length, but the server stops after 1000 bytes and closes.
    response.bodyBytesSent = 1000;
    QTest::newRow("short body") << response << qint64(1000);

    response.bodyBytesSent = -1;
    response.contentLength = QByteArray::number(body.size() - 100);
    // The chunked body runs past the announced length within its first block, so nothing is
    // reported received.
    response.chunked = true;
    // Cut off with its first block, which holds more than announced.
    QTest::newRow("longer body than announced") << response << qint64(0);

    response.contentLength = QByteArray::number(body.size() + 100);
    // Every byte of the chunked body arrives and the check then finds it 100 bytes short of the
    // announcement.
    QTest::newRow("shorter chunked body than announced") << response << qint64(body.size());

    response.contentLength.reset();
    response.chunked = false;
    response.bodyBytesSent = 1000;
    // Here the server stops after 1000 bytes without closing; the 500 ms idle limit ends it.
    response.silentAfterPart = true;
    QTest::newRow("body stalls") << response << qint64(1000);

    TestHttpServer::Response silent;
    silent.silent = true;
    QTest::newRow("no answer") << silent << qint64(0);
}

void TestWebUpdate::downloadFails()
{
    QFETCH(TestHttpServer::Response, response);
    QFETCH(qint64, received);
    serveSite(Page{});
    m_server->setResponse("/files/setup.sh", response);
    const auto update = makeUpdate(500);
    // The transfer's own rules, without the bound a signed length sets (downloadBoundBySignedLength).
    update->Options = {};
    EventLog log(*update);
    bool madeBeforeBody = false;
    log.onBeforeDownload = [&] { log.progress.clear(); };
    // Records whether any entry stood in the folder at a progress signal. The file must be made
    // only once body bytes arrive, so this is true exactly in the rows that received some.
    connect(update.get(), &WebUpdate::OnDownload, this,
            [&] { madeBeforeBody = madeBeforeBody || !folderEntries(m_target->path()).isEmpty(); });

    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events, eventsUpToDownload() << QStringLiteral("DownloadError"));
    QVERIFY(!update->isRunning());
    // With no progress at all, 0 bytes count as received.
    QCOMPARE(log.progress.isEmpty() ? 0 : log.progress.constLast().second, received);
    QCOMPARE(madeBeforeBody, received > 0);
    // Nothing of a failed download stays behind.
    QCOMPARE(folderEntries(m_target->path()), QStringList());

    // After any failure the next check downloads normally, so nothing left from the failed one
    // blocks it.
    serveSite(Page{});
    QCOMPARE(runCheck(*update), kDownloaded);
    QCOMPARE(test::FileContent(target()), kScript);
}

void TestWebUpdate::plantedLinkIsNotFollowed_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file") << false;
    QTest::newRow("link to nothing") << true;
}

// A link to the victim is made at the target path at the last moment before the download. The
// check must neither write through the link nor make a file where a dangling link points.
void TestWebUpdate::plantedLinkIsNotFollowed()
{
    QFETCH(bool, dangling);
    serveSite(Page{});
    const QString victim = m_target->filePath(QStringLiteral("victim"));
    if (!dangling) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const auto update = makeUpdate();
    EventLog log(*update);
    // Planted between the check for an existing file and the download, where the race would be won.
    bool planted = false;
    // QFile::link returns false if anything already stood at the target path, which would void the
    // test.
    log.onBeforeDownload = [&] { planted = QFile::link(victim, target()); };

    QCOMPARE(runCheck(*update), kNotDownloaded);
    QVERIFY(planted);
    QCOMPARE(log.events, eventsUpToDownload() << QStringLiteral("DownloadError"));
    QCOMPARE(QFile::exists(victim), !dangling);
    if (!dangling)
        QCOMPARE(test::FileContent(victim), QByteArray("precious"));
    // The link is not ours to remove.
    QVERIFY(QFileInfo(target()).isSymLink());
    // The check stops before asking for the file at all.
    QVERIFY(!m_server->requestedTargets().contains("/files/setup.sh"));
}

// The handler renames the target to a path inside a plain file; the check must fail while making
// the file, before requesting it.
void TestWebUpdate::fileCannotBeCreated()
{
    serveSite(Page{});
    // A file where a folder must be.
    const QString blocker = m_target->filePath(QStringLiteral("blocker"));
    QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
    const auto update = makeUpdate();
    EventLog log(*update);
    log.replaceFileName = blocker + QStringLiteral("/setup.sh");

    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events.mid(log.events.size() - 2),
             QStringList({QStringLiteral("BeforeDownload ") + log.replaceFileName, "DownloadError"}));
    QVERIFY(!m_server->requestedTargets().contains("/files/setup.sh"));
}

// Each row leaves one thing in the private folder: a half-written file, a file from an earlier
// check, or a link at or beside the offered name.
void TestWebUpdate::leftoversDoNotBlock_data()
{
    // What stands in the private folder: at the offered name, or beside it under another.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("half file at the name") << QStringLiteral("setup.sh") << QStringLiteral("file");
    QTest::newRow("half file of a killed download")
        << QStringLiteral(".setup.sh.part-Ab3xYz") << QStringLiteral("file");
    QTest::newRow("installer of an earlier check") << QStringLiteral("orvana-2.72.run") << QStringLiteral("file");
    QTest::newRow("link at the name") << QStringLiteral("setup.sh") << QStringLiteral("link");
    QTest::newRow("link to nothing at the name") << QStringLiteral("setup.sh") << QStringLiteral("dangling");
    QTest::newRow("link beside it") << QStringLiteral("other.run") << QStringLiteral("link");
}

void TestWebUpdate::leftoversDoNotBlock()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    serveSite(Page{});
    const QString folder = m_target->filePath(QStringLiteral("updates"));
    // Made owner-only so the check accepts it as its own private folder.
    QVERIFY(QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const QString leftover = folder + u'/' + name;
    if (kind == QLatin1String("file")) {
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A leftover script that would fail if started, cut off mid-word.
        file.write("#!/bin/sh\nexit 1\n# cut off her");
    } else {
        // A live link to the victim, or a dangling one into the other folder.
        QVERIFY(
            QFile::link(kind == QLatin1String("link") ? victim : elsewhere.filePath(QStringLiteral("none")), leftover));
    }

    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = m_server->port();
    // A missing target folder makes the check use the private folder.
    options.targetFolder = m_target->filePath(QStringLiteral("no such folder"));
    options.publicKeys = m_publicKeys;
    options.privateFolder = folder;
    NetworkWebUpdate update(options);
    update.ProductInfo.Version = kInstalled;
    EventLog log(update);
    const QString final = QDir::toNativeSeparators(folder + QStringLiteral("/setup.sh"));

    QCOMPARE(runCheck(update), kDownloaded);
    QCOMPARE(log.events,
             QStringList({"BeforeGetInfo", "AfterGetInfo", kUpdateAvailable, "BeforeShowInfo true",
                          "AfterShowInfo true", QStringLiteral("GetClientFileName ") + final,
                          QStringLiteral("BeforeDownload ") + final, QStringLiteral("AfterDownload ") + final}));
    // The final file is a new regular file, not a link left in place.
    QVERIFY(!QFileInfo(final).isSymLink());
    QCOMPARE(test::FileContent(final), kScript);
    // The file a link pointed to is untouched; what earlier checks left is gone, only the new installer stays
    // (beside the folder the installer unpacks itself in).
    QCOMPARE(test::FileContent(victim), QByteArray("precious"));
    const auto entries = [&] { return folderEntries(folder); };
    // Only the new installer and the "work" folder remain; every leftover, link or file, is gone.
    QCOMPARE(entries(), QStringList({QStringLiteral("setup.sh"), QStringLiteral("work")}));

    // The installer kept after that update does not stop the next one either.
    log.events.clear();
    QCOMPARE(runCheck(update), kDownloaded);
    QCOMPARE(log.events.constLast(), QStringLiteral("AfterDownload ") + final);
    QCOMPARE(entries(), QStringList({QStringLiteral("setup.sh"), QStringLiteral("work")}));
    QCOMPARE(test::FileContent(victim), QByteArray("precious"));
}

void TestWebUpdate::notStarted_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("signature");
    // Where the check ends: "unsigned" (the file is never asked for), "length" (it is refused on its announced
    // length), "unverified" (its content fails) or "verified" (its start fails).
    QTest::addColumn<QString>("course");

    QTest::newRow("signature missing") << kScript << "missing"
                                       << "unsigned";
    // The file is longer than what was signed, so its announced length already disagrees with the
    // signed one.
    QTest::newRow("signature of other content") << kScript << "other content"
                                                << "length";
    // Replacing one character keeps the length, so the file is fetched whole and then fails on its
    // content.
    QTest::newRow("signature of other content, same length") << kScript << "same length"
                                                             << "unverified";
    // Only the first 60 bytes of a good signature.
    QTest::newRow("signature malformed") << kScript << "malformed"
                                         << "unsigned";
    QTest::newRow("signature by a key not built in") << kScript << "other key"
                                                     << "unsigned";
    // A good signature of the file, but made for another offer than the page's.
    QTest::newRow("signed without an offer") << kScript << "minisign's own comment"
                                             << "unsigned";
    QTest::newRow("signed without its length") << kScript << "no size"
                                               << "unsigned";
    QTest::newRow("signed for another version") << kScript << "version:2.70"
                                                << "unsigned";
    QTest::newRow("signed for another file name") << kScript << "file:other.sh"
                                                  << "unsigned";
    QTest::newRow("signed for other parameters") << kScript << "params:--other"
                                                 << "unsigned";
    QTest::newRow("signed for another product") << kScript << "product:Other"
                                                << "unsigned";
    // The maker's page may name the product as it likes; the signature must name this program.
    QTest::newRow("page and signature for another product") << kScript << "page product:Quillnote"
                                                            << "unsigned";
    QTest::newRow("signed as the Debian package") << kScript << "kind:deb"
                                                  << "unsigned";
    QTest::newRow("signed as the update page") << kScript << "kind:page"
                                               << "unsigned";
    QTest::newRow("offer named twice") << kScript << "twice"
                                       << "unsigned";
    // Verified, but the interpreter it names does not exist.
    QTest::newRow("start fails") << QByteArray("#!/nonexistent/interpreter\n") << "good"
                                 << "verified";
    // Verified, but not a program.
    QTest::newRow("start fails: no program") << QByteArray("plain text, no program") << "good"
                                             << "verified";
}

void TestWebUpdate::notStarted()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, signature);
    QFETCH(QString, course);

    const QString marker = m_target->filePath(QStringLiteral("marker"));
    Page page;
    page.runParameters = marker.toUtf8() + " started";
    QByteArray signatureText;
    // Each kind of signature is made from the row's name.
    if (signature == QLatin1String("good"))
        signatureText = page.signature(*m_key, file);
    else if (signature == QLatin1String("other content"))
        signatureText = page.signature(*m_key, file + "\necho more\n");
    else if (signature == QLatin1String("same length"))
        signatureText = page.signature(*m_key, QByteArray(file).replace("printf", "pr1ntf"));
    else if (signature == QLatin1String("no size"))
        signatureText =
            m_key->sign(file, false,
                        QString::fromUtf8("product:Orvana\tkind:installer\tversion:2.74\tfile:setup.sh\tparams:" +
                                          page.runParameters));
    else if (signature == QLatin1String("malformed"))
        signatureText = page.signature(*m_key, file).left(60);
    else if (signature == QLatin1String("other key"))
        signatureText = page.signature(MinisignKey(), file);
    else if (signature == QLatin1String("minisign's own comment"))
        signatureText = m_key->sign(file);
    else if (signature == QLatin1String("twice"))
        signatureText = m_key->sign(
            file, false,
            QString::fromUtf8("product:Orvana\tkind:installer\tversion:2.74\tfile:setup.sh\tparams:" +
                              page.runParameters + "\tsize:" + QByteArray::number(file.size()) + "\tversion:2.74"));
    else if (signature.startsWith(QLatin1String("kind:")))
        signatureText = m_key->signRelease(file, page.product, page.version, page.clientName, page.runParameters, false,
                                           signature.mid(5).toUtf8());
    else if (signature.startsWith(QLatin1String("page product:"))) {
        // The page and the signature agree on another product name; the signature must still name
        // this program.
        page.product = signature.mid(13).toUtf8();
        signatureText = page.signature(*m_key, file);
    } else if (signature != QLatin1String("missing")) {
        Page other = page;
        // Example: "version:2.70" splits into "version" and "2.70", and only the copy's version
        // changes before signing.
        const QList<QByteArray> field = signature.toUtf8().split(':');
        QByteArray& value = field[0] == "version"  ? other.version
                            : field[0] == "file"   ? other.clientName
                            : field[0] == "params" ? other.runParameters
                                                   : other.product;
        value = field[1];
        signatureText = other.signature(*m_key, file);
    }
    // For "missing", signatureText is null here, so serveSite signs properly; the line below then
    // replaces what is served.
    serveSite(page, file, signatureText);
    if (signature == QLatin1String("missing"))
        m_server->setResponse("/files/setup.sh.minisig", TestHttpServer::Response{});
    const auto update = makeUpdate();
    EventLog log(*update);
    // Until it is verified, the file waits under a name of its own beside the target path.
    QByteArray received;
    // The file's contents right after download, read from whatever single file stands in the
    // folder then.
    connect(update.get(), &WebUpdate::OnAfterDownload, this, [&] {
        const QStringList files = QDir(m_target->path()).entryList(QDir::Files | QDir::Hidden);
        received = files.size() == 1 ? test::FileContent(m_target->filePath(files.first())) : QByteArray();
    });

    // For the unverified and verified courses the file was fetched, and the flag reports that.
    const bool downloaded = course == QLatin1String("unverified") || course == QLatin1String("verified");
    QCOMPARE(runCheck(*update), outcome(downloaded));
    // Only a verified file is reported downloaded.
    QStringList expected = eventsUpToDownload();
    if (course == QLatin1String("verified"))
        expected << QStringLiteral("AfterDownload ") + target();
    else
        expected << QStringLiteral("VerificationFailed ") + target();
    // A fetched file that is not started is reported as one that cannot be executed, after its
    // verification event.
    if (downloaded)
        expected << QStringLiteral("CannotExecute ") + target();
    QCOMPARE(log.events, expected);
    // A file whose content failed verification never reaches AfterDownload, so nothing is read.
    QCOMPARE(received, course == QLatin1String("verified") ? file : QByteArray());
    // A file whose signature does not vouch for it is not worth fetching.
    QCOMPARE(m_server->requestedTargets().contains("/files/setup.sh"), course != QLatin1String("unsigned"));
    // A file that was not started does not stay: the next check must not find it in the way.
    QVERIFY(!QFile::exists(target()));
    // Waits long enough for a wrongly started script to write its marker.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(marker));
}

// Fields are tab-separated "name:value" pairs matched exactly; kind is the kind the caller asks
// for.
void TestWebUpdate::releaseComment_data()
{
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QByteArray>("kind");
    const QByteArray installer = "installer";
    QTest::newRow("the offer") << QByteArray("product:Orvana\tkind:installer\tversion:2.74\tfile:setup.sh\tparams:-q x")
                               << true << installer;
    QTest::newRow("the Debian package, as such")
        << QByteArray("product:Orvana\tkind:deb\tversion:2.74\tfile:setup.sh\tparams:-q x") << true
        << QByteArray("deb");
    // Order does not matter, and unknown fields and a bare word are allowed.
    QTest::newRow("other order, other fields")
        << QByteArray("timestamp:1\tparams:-q x\tfile:setup.sh\tkind:installer\tproduct:Orvana\tversion:2.74\thashed")
        << true << installer;
    QTest::newRow("field missing") << QByteArray("product:Orvana\tkind:installer\tversion:2.74\tfile:setup.sh") << false
                                   << installer;
    QTest::newRow("kind missing") << QByteArray("product:Orvana\tversion:2.74\tfile:setup.sh\tparams:-q x") << false
                                  << installer;
    QTest::newRow("the Debian package for the installer")
        << QByteArray("product:Orvana\tkind:deb\tversion:2.74\tfile:setup.sh\tparams:-q x") << false << installer;
    QTest::newRow("another product")
        << QByteArray("product:Quillnote\tkind:installer\tversion:2.74\tfile:setup.sh\tparams:-q x") << false
        << installer;
    // Empty parameters are a value of their own, not a match for any.
    QTest::newRow("empty parameters differ")
        << QByteArray("product:Orvana\tkind:installer\tversion:2.74\tfile:setup.sh\tparams:") << false << installer;
    // A trailing space after the version makes it a different value.
    QTest::newRow("value with more after it")
        << QByteArray("product:Orvana\tkind:installer\tversion:2.74 \tfile:setup.sh\tparams:-q x") << false
        << installer;
    QTest::newRow("spaces instead of tabs")
        << QByteArray("product:Orvana kind:installer version:2.74 file:setup.sh params:-q x") << false << installer;
    QTest::newRow("field twice")
        << QByteArray("product:Orvana\tkind:installer\tversion:2.74\tversion:2.74\tfile:setup.sh\tparams:-q x") << false
        << installer;
    QTest::newRow("kind twice")
        << QByteArray("product:Orvana\tkind:installer\tkind:deb\tversion:2.74\tfile:setup.sh\tparams:-q x") << false
        << installer;
    // Field names are matched case-sensitively.
    QTest::newRow("name in capitals") << QByteArray(
                                             "PRODUCT:Orvana\tkind:installer\tversion:2.74\tfile:setup.sh\tparams:-q x")
                                      << false << installer;
}

void TestWebUpdate::releaseComment()
{
    QFETCH(QByteArray, comment);
    QFETCH(bool, matches);
    QFETCH(QByteArray, kind);
    WebUpdatePageValues offer;
    offer.ProductName = QStringLiteral("Orvana");
    offer.Version = QStringLiteral("2.74");
    offer.ClientFileName = QStringLiteral("setup.sh");
    offer.RunParameters = QStringLiteral("-q x");
    // The download address is not among the fields, so it cannot affect a match.
    offer.Download = QStringLiteral("not bound: the file itself is what is signed");
    QCOMPARE(ReleaseComment::matches(comment, offer, kind), matches);
    // Formatting writes product, kind, version, file and parameters in that order.
    QCOMPARE(ReleaseComment::format(offer, kind),
             "product:Orvana\tkind:" + kind + "\tversion:2.74\tfile:setup.sh\tparams:-q x");
    // What is formatted is what matches.
    QVERIFY(ReleaseComment::matches(ReleaseComment::format(offer, kind), offer, kind));
}

// Each statement is tried with an up-to-date page and with a page offering an update.
void TestWebUpdate::pageStatement_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("statement");
    // "confirmed", or the event that ends the check instead: good statements whose times disagree with the
    // computer's clock (and are no older than the newest accepted) say so.
    QTest::addColumn<QString>("verdict");

    const QString no = QStringLiteral("NotConfirmed");
    const QString clock = QStringLiteral("ClockWrong");
    const QList<std::pair<const char*, QString>> statements{
        {"fresh", "confirmed"},
        {"the one accepted last, again", "confirmed"},
        {"by the second built-in key", "confirmed"},
        {"missing", no},
        {"not found", no},
        {"expired", clock},
        {"expires now", clock},
        {"expired, older than the one accepted last", no},
        {"holds longer than a week", no},
        {"older than the one accepted last", no},
        {"issued days ahead", clock},
        {"for another product", no},
        {"of another page", no},
        {"by a key not built in", no},
        {"no key built in", no},
        {"a release's signature", no},
        {"times not numbers", no},
    };
    // Whether the page says there is no update or offers one, only a confirmed page is believed.
    for (const auto& [statement, verdict] : statements) {
        // Two rows per statement: version 2.73, equal to the installed one, and 2.74, newer.
        QTest::addRow("%s, up to date", statement) << QByteArray("2.73") << QString::fromLatin1(statement) << verdict;
        QTest::addRow("%s, newer", statement) << QByteArray("2.74") << QString::fromLatin1(statement) << verdict;
    }
}

void TestWebUpdate::pageStatement()
{
    QFETCH(QByteArray, version);
    QFETCH(QString, statement);
    QFETCH(QString, verdict);
    const bool confirmed = verdict == QLatin1String("confirmed");
    Page page;
    page.version = version;
    serveSite(page);
    const QByteArray html = page.html();
    // The check's clock stands still at the test's: a statement that expires now has expired, however late in
    // the second the check comes.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // now is the test's own second, read once.
    m_clock = [now] { return now; };
    constexpr qint64 day = 24 * 60 * 60;
    // What an earlier check accepted.
    qint64 accepted = 0;
    qint64 issued = now;
    QByteArray signature;
    if (statement == QLatin1String("fresh")) {
        // Issued now and valid for exactly a week, the longest allowed.
        signature = m_key->signPage(html, issued, now + 7 * day);
    } else if (statement == QLatin1String("the one accepted last, again")) {
        // Issued at the mark itself: confirmed again, but the mark does not move.
        accepted = issued = now - day;
        signature = m_key->signPage(html, issued, now + day);
    } else if (statement == QLatin1String("by the second built-in key")) {
        // The second key is built in only for this row; the guard below puts the list back.
        m_publicKeys.append(m_secondKey->publicKeyLine());
        signature = m_secondKey->signPage(html, issued, now + day);
    } else if (statement == QLatin1String("not found")) {
        TestHttpServer::Response notFound;
        notFound.statusLine = "HTTP/1.1 404 Not Found";
        notFound.body = "<html><body>Not found</body></html>";
        m_server->setResponse("/update.htm.minisig", notFound);
    } else if (statement == QLatin1String("expired")) {
        // A good statement that has expired: the clock is blamed, since nothing newer was
        // accepted.
        signature = m_key->signPage(html, now - 3 * day, now - day);
    } else if (statement == QLatin1String("expired, older than the one accepted last")) {
        // The last statement accepted, replayed once it has expired, would look the same: only an older one is
        // surely no fault of the clock.
        accepted = now - 2 * day;
        // Issued three days ago while the mark stands at two: older than the mark, so refused.
        signature = m_key->signPage(html, now - 3 * day, now - day);
    } else if (statement == QLatin1String("expires now")) {
        // Expiring at the very second of the fixed clock counts as expired.
        signature = m_key->signPage(html, now - 7 * day, now);
    } else if (statement == QLatin1String("holds longer than a week")) {
        // One second longer than a week is too long.
        signature = m_key->signPage(html, issued, now + 7 * day + 1);
    } else if (statement == QLatin1String("older than the one accepted last")) {
        // A page of two days ago, replayed: still within its time, but the maker has issued a newer one since.
        accepted = now - day;
        signature = m_key->signPage(html, now - 2 * day, now + 5 * day);
    } else if (statement == QLatin1String("issued days ahead")) {
        // Issued three days after the check's clock: the clock is blamed.
        signature = m_key->signPage(html, now + 3 * day, now + 5 * day);
    } else if (statement == QLatin1String("for another product")) {
        // The page is right, but the statement names another product.
        signature = m_key->signPage(html, now, now + day, "Quillnote");
    } else if (statement == QLatin1String("of another page")) {
        Page other = page;
        other.version = "9.9";
        signature = m_key->signPage(other.html());
    } else if (statement == QLatin1String("by a key not built in")) {
        signature = m_unknownKey->signPage(html);
    } else if (statement == QLatin1String("no key built in")) {
        m_publicKeys.clear();
        signature = m_key->signPage(html);
    } else if (statement == QLatin1String("a release's signature")) {
        // A release signature on the page is no page statement, even with the right key.
        signature = m_key->signRelease(html, page.product, page.version, page.clientName, page.runParameters);
    } else if (statement == QLatin1String("times not numbers")) {
        // The issued time carries a plus sign, which is not accepted as a plain number.
        signature = m_key->sign(
            html, false, QStringLiteral("product:Orvana\tkind:page\tissued:+%1\texpires:%2").arg(now).arg(now + day));
    }
    // A missing statement is served as an empty body, while "not found" keeps the 404 set above.
    if (!signature.isEmpty() || statement == QLatin1String("missing"))
        m_server->setBody("/update.htm.minisig", signature);
    // Declared after any change to the keys, and puts the single key back even if a check fails.
    const auto restoreKeys = qScopeGuard([this] { m_publicKeys = {m_key->publicKeyLine()}; });
    const auto update = makeUpdate();
    update->NewestIssued = accepted;
    EventLog log(*update);
    log.answerCanUpdate = false;
    QSignalSpy acceptedSpy(update.get(), &WebUpdate::OnStatementAccepted);

    QCOMPARE(runCheck(*update), kNotDownloaded);
    // A refused statement ends the check with its verdict event; a confirmed one goes on to the
    // version comparison.
    const QString outcome = !confirmed          ? verdict
                            : version == "2.73" ? QStringLiteral("NoUpdateFound")
                                                : kUpdateAvailable;
    QCOMPARE(log.events, QStringList({"BeforeGetInfo", "AfterGetInfo", outcome}));
    QCOMPARE(m_server->requestedTargets(), (QList<QByteArray>{"/update.htm", "/update.htm.minisig"}));
    // Only a statement newer than any before moves the mark, and never back.
    const bool raised = confirmed && issued > accepted;
    QCOMPARE(update->NewestIssued, raised ? issued : accepted);
    QCOMPARE(acceptedSpy.size(), raised ? 1 : 0);
    if (raised)
        QCOMPARE(acceptedSpy.first().first().toLongLong(), issued);

    if (statement != QLatin1String("fresh"))
        return;
    // Once a statement is accepted, the one before it is refused by the same copy, though it has not expired.
    m_server->setBody("/update.htm.minisig", m_key->signPage(html, issued - 60, now + 6 * day));
    log.events.clear();
    QCOMPARE(runCheck(*update), kNotDownloaded);
    QCOMPARE(log.events, QStringList({"BeforeGetInfo", "AfterGetInfo", "NotConfirmed"}));
    // A refused statement leaves the mark where it was.
    QCOMPARE(update->NewestIssued, issued);
}

// signer picks which key signs the file; started is whether the check must download and start it.
void TestWebUpdate::releaseByBuiltInKeys_data()
{
    QTest::addColumn<QString>("signer");
    QTest::addColumn<bool>("started");
    QTest::newRow("the key the program was built with") << QStringLiteral("first") << true;
    QTest::newRow("the second built-in key (rotation, backup)") << QStringLiteral("second") << true;
    QTest::newRow("a key not built in") << QStringLiteral("unknown") << false;
}

void TestWebUpdate::releaseByBuiltInKeys()
{
    QFETCH(QString, signer);
    QFETCH(bool, started);
    const MinisignKey& key = signer == QLatin1String("first")    ? *m_key
                             : signer == QLatin1String("second") ? *m_secondKey
                                                                 : *m_unknownKey;
    const QString marker = m_target->filePath(QStringLiteral("marker"));
    Page page;
    page.runParameters = marker.toUtf8() + " started";
    serveSite(page, kScript, page.signature(key, kScript));
    // The whole release signed with that key, page included, as after a switch of keys; a key not built in
    // cannot sign the page either, so the page stays vouched for by a trusted one and only the file is in doubt.
    if (signer != QLatin1String("unknown"))
        m_server->setBody("/update.htm.minisig", key.signPage(page.html()));
    // Two keys built in at once.
    m_publicKeys = {m_key->publicKeyLine(), m_secondKey->publicKeyLine()};
    const auto restoreKeys = qScopeGuard([this] { m_publicKeys = {m_key->publicKeyLine()}; });
    const auto update = makeUpdate();
    EventLog log(*update);

    QCOMPARE(runCheck(*update), outcome(started));
    QStringList expected = eventsUpToDownload();
    expected << (started ? QStringLiteral("AfterDownload ") : QStringLiteral("VerificationFailed ")) + target();
    QCOMPARE(log.events, expected);
    if (started)
        QTRY_COMPARE_WITH_TIMEOUT(test::FileContent(marker), QByteArray("started"), 10000);
    else
        QVERIFY(!QFile::exists(target()));
}

void TestWebUpdate::secondCheckWhileRunning_data()
{
    QTest::addColumn<bool>("duringDownload");
    QTest::newRow("while the page is read") << false;
    QTest::newRow("while the file is read") << true;
}

void TestWebUpdate::secondCheckWhileRunning()
{
    QFETCH(bool, duringDownload);
    Page page;
    // About 3 KB of text, so the page arrives in several blocks.
    page.text = QByteArray(3000, 'x');
    serveSite(page);
    TestHttpServer::Response slow;
    slow.body = duringDownload ? kScript + QByteArray(3000, '#') : page.html();
    // 500 bytes every 40 ms: a page or file of about 3.5 KB takes about 280 ms, so the second
    // check at 60 ms falls mid-transfer.
    slow.blockSize = 500;
    slow.blockDelayMs = 40;
    m_server->setResponse(duringDownload ? "/files/setup.sh" : "/update.htm", slow);
    const auto update = makeUpdate();
    update->Options = {};
    EventLog log(*update);

    // Timers keep running while a body is read, as a user's menu choice would.
    std::optional<bool> second;
    QStringList eventsThen;
    bool runningThen = false;
    auto tryAgain = [&] {
        // The component is the timer's context, so the attempt is dropped if the component goes
        // first.
        QTimer::singleShot(60, update.get(), [&] {
            runningThen = update->isRunning();
            eventsThen = log.events;
            second = update->CheckForUpdate();
        });
    };
    if (duringDownload)
        log.onBeforeDownload = tryAgain;
    else
        tryAgain();

    QCOMPARE(runCheck(*update), kDownloaded);
    QVERIFY(second.has_value());
    QVERIFY(!*second);
    QVERIFY(runningThen);
    // After the refused attempt, the page row logs 7 more events, from AfterGetInfo to
    // AfterDownload; the file row logs only AfterDownload.
    QCOMPARE(log.events.size(), eventsThen.size() + (duringDownload ? 1 : 7));
    QCOMPARE(log.events.count(QStringLiteral("BeforeGetInfo")), 1);
    // More than two progress entries show the transfer came in several blocks.
    QVERIFY(log.progress.size() > 2);
    // Each path was asked for once: the refused check sent no request.
    QCOMPARE(m_server->requestedTargets().count(duringDownload ? "/files/setup.sh" : "/update.htm"), 1);
    // Without uoRunUpdate nothing is started, so no signature is fetched either.
    QVERIFY(!m_server->requestedTargets().contains("/files/setup.sh.minisig"));
}

void TestWebUpdate::cancelEndsTheCheckAtOnce_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("destroy"); // the component deleted rather than cancelled
    // Four stages, each ended by cancel and by deleting the component: eight rows.
    for (const char* stage : {"page", "dialog", "file", "signature"}) {
        QTest::addRow("%s, cancelled", stage) << QString::fromLatin1(stage) << false;
        QTest::addRow("%s, component deleted", stage) << QString::fromLatin1(stage) << true;
    }
}

void TestWebUpdate::cancelEndsTheCheckAtOnce()
{
    QFETCH(QString, stage);
    QFETCH(bool, destroy);
    const QByteArray file = kScript + QByteArray(4000, '#');
    serveSite(Page{}, file);
    // The server stalls part of the way through, long before the idle limit would end the check.
    TestHttpServer::Response stalled;
    // Every stalled answer stops after 1000 bytes and stays open.
    stalled.bodyBytesSent = 1000;
    stalled.silentAfterPart = true;
    QByteArray stalledTarget;
    if (stage == QLatin1String("page")) {
        stalledTarget = "/update.htm";
        // Padding makes the page longer than 1000 bytes, so it stalls before it is whole.
        stalled.body = Page{}.html() + QByteArray(4000, ' ');
    } else if (stage == QLatin1String("file")) {
        stalledTarget = "/files/setup.sh";
        stalled.body = file;
    } else if (stage == QLatin1String("signature")) {
        stalledTarget = "/files/setup.sh.minisig";
        stalled.body = Page{}.signature(*m_key, file);
        // The signature stalls after 10 bytes, since it is shorter than 1000.
        stalled.bodyBytesSent = 10;
    }
    if (!stalledTarget.isEmpty())
        m_server->setResponse(stalledTarget, stalled);

    // A 60 s idle limit, so only the cancel or the deletion can end the check in time.
    auto update = makeUpdate(60000);
    EventLog log(*update);
    // Only the dialog stage shows the dialog; it has no stalled answer and waits on the user.
    log.answerShowInfo = stage == QLatin1String("dialog");
    QSignalSpy finished(update.get(), &WebUpdate::finished);
    QVERIFY(update->CheckForUpdate());

    QPointer<QDialog> dialog;
    if (stage == QLatin1String("dialog")) {
        QTRY_VERIFY((dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) && dialog->isVisible());
    } else {
        QTRY_VERIFY(m_server->requestedTargets().contains(stalledTarget));
        // Every byte the server sends before it stalls has arrived.
        if (stage != QLatin1String("signature"))
            QTRY_VERIFY(!log.progress.isEmpty() && log.progress.constLast().second == stalled.bodyBytesSent);
        else
            QTRY_VERIFY(log.events.contains(QStringLiteral("BeforeDownload ") + target()));
    }
    if (stage == QLatin1String("file")) {
        // Received so far under a name of its own, not yet the offered one.
        const QStringList part = folderEntries(m_target->path());
        QCOMPARE(part.size(), 1);
        // The partial file holds exactly the 1000 bytes received.
        QCOMPARE(QFileInfo(m_target->filePath(part.first())).size(), stalled.bodyBytesSent);
        QVERIFY(!QFile::exists(target()));
    }
    QVERIFY(update->isRunning());
    const QStringList eventsBefore = log.events;

    QElapsedTimer took;
    took.start();
    if (destroy)
        update.reset();
    else
        update->cancel();
    // Both ways must return within 2 s, without waiting for the stalled server.
    QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));

    // Nothing is left: no transfer, no file of this check, no dialog, and no word from the check.
    if (!destroy) {
        // A cancelled check is over when cancel returns, with exactly one finished, reporting
        // nothing downloaded.
        QVERIFY(!update->isRunning());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
    }
    QCOMPARE(folderEntries(m_target->path()), QStringList());
    QVERIFY(!dialog || !dialog->isVisible());
    // Gives late events, signals or files time to appear.
    QTest::qWait(300);
    QCOMPARE(log.events, eventsBefore);
    // A deleted component emits no finished at all.
    QCOMPARE(finished.size(), destroy ? 0 : 1);
    QCOMPARE(folderEntries(m_target->path()), QStringList());
    if (destroy)
        return;

    // Cancelling again, or when idle, does nothing; the next check runs as any other.
    update->cancel();
    QCOMPARE(finished.size(), 1);
    serveSite(Page{});
    // Without uoRunUpdate and without the dialog, the next check only downloads.
    update->Options = {};
    log.answerShowInfo = false;
    log.events.clear();
    QCOMPARE(runCheck(*update), kDownloaded);
    QCOMPARE(log.events, eventsUpToDownload() << QStringLiteral("AfterDownload ") + target());
}

void TestWebUpdate::startedProgramIsCollected()
{
#ifndef Q_OS_UNIX
    QSKIP("Collecting a started program is a matter of POSIX systems");
#else
    auto starter = std::make_unique<DetachedStart>();
    // A program that cannot be started gives 0 and leaves nothing to collect.
    QCOMPARE(starter->start(QStringLiteral("/nonexistent/program"), {}), qint64(0));
    QCOMPARE(starter->uncollected(), 0);

    // A program that ends at once is collected soon after, while this process runs on.
    const qint64 quick = starter->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    QVERIFY(quick > 0);
    // Polls until the ended program has been collected.
    QTRY_COMPARE(starter->uncollected(), 0);
    errno = 0;
    // kill with signal 0 still succeeds on an uncollected zombie, so ESRCH proves it was
    // collected.
    QCOMPARE(::kill(pid_t(quick), 0), -1);
    QCOMPARE(errno, ESRCH);

    // One still running when the starter goes is left running, in a session of its own.
    const qint64 slow = starter->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30")});
    QVERIFY(slow > 0);
    QCOMPARE(starter->uncollected(), 1);
    // Deleting the starter must not kill or wait for the running program.
    starter.reset();
    QCOMPARE(::kill(pid_t(slow), 0), 0);
    // The program leads a session whose id is its own.
    QCOMPARE(::getsid(pid_t(slow)), pid_t(slow));
    ::kill(pid_t(slow), SIGKILL);
    QCOMPARE(::waitpid(pid_t(slow), nullptr, 0), pid_t(slow));
#endif
}

// Needs the makeself tool on the PATH; the made installer runs a script that reports and exits
// with 3.
void TestWebUpdate::installerUnpacksPrivatelyAndItsFailureIsReported()
{
#ifndef Q_OS_UNIX
    QSKIP("The self-extracting installer is made for POSIX systems");
#else
    // A real self-extracting installer, as tools/release.sh makes them, whose script writes down where it was
    // unpacked and what it was told, then fails.
    const QTemporaryDir build;
    QVERIFY(QDir().mkpath(build.filePath(QStringLiteral("archive"))));
    const QString script = build.filePath(QStringLiteral("archive/install.sh"));
    QFile scriptFile(script);
    QVERIFY(scriptFile.open(QIODevice::WriteOnly));
    // Writes three lines into the file in $1: its working folder, TMPDIR and the update-target
    // variable. It then exits with 3.
    scriptFile.write("#!/bin/sh\n{ pwd; printf '%s\\n' \"$TMPDIR\" \"$ORVANA_UPDATE_FOR\"; } >\"$1\"\nexit 3\n");
    scriptFile.close();
    QVERIFY(scriptFile.setPermissions(scriptFile.permissions() | QFile::ExeOwner));
    const QString installerPath = build.filePath(QStringLiteral("setup.run"));
    QProcess makeself;
    makeself.start(QStringLiteral("makeself"),
                   {QStringLiteral("--nox11"), QStringLiteral("--quiet"), build.filePath(QStringLiteral("archive")),
                    installerPath, QStringLiteral("Orvana"), QStringLiteral("./install.sh")});
    QVERIFY2(makeself.waitForFinished(30000) && makeself.exitCode() == 0, "makeself could not make the installer");
    const QByteArray installer = test::FileContent(installerPath);

    const QTemporaryDir cache;
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    // The cache location, and with it the private folder, lies in a temporary folder for this
    // test.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const auto restore = qScopeGuard([&] {
        if (savedCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", savedCache);
    });
    const QString report = m_target->filePath(QStringLiteral("report"));
    Page page;
    // The report path reaches the script as its first argument.
    page.runParameters = "--quiet " + report.toUtf8();
    serveSite(page, installer);
    const auto update = makeUpdate();
    EventLog log(*update);
    QCOMPARE(runCheck(*update), kDownloaded);

    // Its failure reaches whoever listens, once it has ended.
    QTRY_COMPARE_WITH_TIMEOUT(log.events.constLast(), QStringLiteral("UpdateFailed %1 3").arg(target()), 20000);
    QCOMPARE(log.events.count(QStringLiteral("UpdateFailed %1 3").arg(target())), 1);

    // Unpacked in a folder of the user's own, not in the shared /tmp under a name another user can take first.
    const QStringList told = QString::fromLocal8Bit(test::FileContent(report)).split(u'\n');
    // Three printed lines and the empty rest after the last newline: 4 parts.
    QCOMPARE(told.size(), 4);
    const QString work =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates/work");
    QVERIFY2(work.startsWith(cache.path() + u'/'), qPrintable(work));
    // TMPDIR points into the private "work" folder, and the installer unpacked below it.
    QCOMPARE(told.at(1), work);
    QVERIFY2(told.at(0).startsWith(work + u'/'), qPrintable(told.at(0)));
    QCOMPARE(QFileInfo(work).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Owner-only permissions and owned by this effective user.
    QCOMPARE(QFileInfo(work).ownerId(), ::geteuid());
    // And told which copy of the program is to be updated: the one running.
    QCOMPARE(told.at(2), QCoreApplication::applicationFilePath());

    // One that succeeds reports nothing, however long after its end.
    const QString marker = m_target->filePath(QStringLiteral("marker"));
    // The plain script succeeds, so its start must report no failure.
    page.runParameters = marker.toUtf8() + " started";
    serveSite(page);
    // The earlier installer would otherwise stand at the target path and stop this download
    // without uoOverwrite.
    QVERIFY(QFile::remove(target()));
    QCOMPARE(runCheck(*update), kDownloaded);
    QTRY_COMPARE_WITH_TIMEOUT(test::FileContent(marker), QByteArray("started"), 10000);
    // Waits well past the script's end to be sure no late failure is reported.
    QTest::qWait(1000);
    QCOMPARE(log.events.filter(QStringLiteral("UpdateFailed")).size(), 1);
#endif
}

// A full QApplication, as the dialog tests need widgets and an event loop.
QTEST_MAIN(TestWebUpdate)
#include "tst_webupdate.moc"
