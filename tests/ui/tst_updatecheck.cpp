#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/MessageBoxes.h"
#include "support/MinisignKey.h"
#include "support/TestHttpServer.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/update/Tform_Message.h"
#include "ui/update/UpdateCheck.h"
#include "widgets/MonthCalendar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace orvana;
using orvana::test::MinisignKey;
using orvana::test::TestHttpServer;
using Kind = MessageBoxes::Kind;
using Answer = MessageBoxes::Answer;

namespace {

// The update file: a script that writes its second argument into the file its first names.
const QByteArray kScript = "#!/bin/sh\nprintf '%s' \"$2\" > \"$1\"\n";

// The version of this build, which the main window gives the component, and versions measured against it.
const QByteArray kInstalled = ORVANA_CONFIGURED_VERSION;
const int kMajor = kInstalled.split('.').constFirst().toInt();
const QByteArray kNewer = QByteArray::number(kMajor + 1) + ".0";

const QString kNoConnection = QStringLiteral("Cannot download data from the web!");
const QString kLatest = QStringLiteral("You have the latest version, there is no update available at this time!");
const QString kNotConfirmed = QStringLiteral("The update check could not be confirmed. Please try again later.");
const QString kClockWrong =
    QStringLiteral("The update check could not be confirmed: the date and time of this computer "
                   "look wrong. Please correct them, then try again.");
QString question(const QByteArray& newVersion)
{
    return QStringLiteral("You are using version %1, but version %2 is available to \r\n"
                          "download at the author's website.\r\n"
                          "Do you want to update your application now?")
        .arg(QString::fromLatin1(kInstalled), QString::fromUtf8(newVersion));
}
const QString kDownloaded = QStringLiteral("Update has been downloaded.");
const QString kNotVerified = QStringLiteral("The downloaded update could not be verified and was not started.");
const QString kNotStarted = QStringLiteral("The downloaded update could not be started.");
// Signed as it should be, but no program the system can start.
const QByteArray kNotRunnable = "plain text, no program";

QByteArray updatePage(const QByteArray& version, const QByteArray& runParameters,
                      const QByteArray& clientName = "setup.sh")
{
    QByteArray page = "<html><head><title>Orvana</title>\r\n";
    const auto meta = [&page](const QByteArray& name, const QByteArray& value) {
        page += "<META NAME=\"" + name + "\" CONTENT=\"" + value + "\">\r\n";
    };
    meta("mxProduct", "Orvana");
    meta("mxVersion", version);
    meta("mxDownload", "127.0.0.1/files/setup.sh");
    meta("mxClientSideName", clientName);
    meta("mxRunParameters", runParameters);
    return page + "</head><body><p>Orvana " + version + " is out.</p></body></html>\r\n";
}

QStringList describe(const QList<test::QueuedMessageBoxes::Request>& requests)
{
    QStringList lines;
    for (const test::QueuedMessageBoxes::Request& r : requests)
        lines << QStringLiteral("%1|%2|%3").arg(int(r.kind)).arg(r.caption, r.text);
    return lines;
}

QString box(Kind kind, const QString& text)
{
    static const QHash<Kind, QString> captions{
        {Kind::Error, QStringLiteral("Error")},
        {Kind::Warning, QStringLiteral("Warning")},
        {Kind::Information, QStringLiteral("Information")},
    };
    return QStringLiteral("%1|%2|%3").arg(int(kind)).arg(captions.value(kind), text);
}

// Runs action every few milliseconds until it returns true; for looking at the program while a check runs.
class Watcher : public QObject {
public:
    explicit Watcher(std::function<bool()> action) : m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_action())
                m_timer.stop();
        });
        m_timer.start(10);
    }

private:
    std::function<bool()> m_action;
    QTimer m_timer;
};

// Answers the update's information dialog with Return, once it is on the screen.
bool confirmsInformationDialog()
{
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible())
        return false;
    QTest::keyClick(d, Qt::Key_Return);
    return true;
}

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void messageWindowAsDesigned();
    void componentCreatedOnFirstCheck();
    void courses_data();
    void courses();
    void markupFromThePageShownAsItIs();
    void messageShownDuringCheckThenMainRecomputes();
    void secondClickWhileRunningIsRefused();
    void cancelledCheckShowsNothingMore();
    void failedInstallerIsReported();
    void olderPageRefusedAfterRestart();
    void portTakenFromTheConfiguredAddress();
    void newestIssuedRecordBetweenFloorAndTomorrow_data();
    void newestIssuedRecordBetweenFloorAndTomorrow();

private:
    enum class Site {
        Normal,
        ClosedPort,
        NoContentLength,
        WrongSignature,
        OtherOffer,
        ExistingFile,
        NotRunnable,
        FailingInstaller,
        ExpiredPage,
        UnsignedPage,
        // The maker's statement issued now, read by a computer whose clock is two days slow, or thirty days fast.
        ClockSlow,
        ClockFast,
        // The file is as long as the signed one, but not the same.
        TamperedSameLength,
    };
    void serve(const QByteArray& version, Site site);
    // The page as served at /update.htm, with the maker's statement beside it, issued now.
    void servePage(const QByteArray& html);
    void clickCheckForUpdates();
    // Clicks "Check for updates" and waits for the check to end.
    void checkForUpdates();
    WebUpdate* webUpdate() const { return m_form->findChild<WebUpdate*>(QStringLiteral("mxWebUpdate1")); }
    QString target() const { return m_target->filePath(QStringLiteral("setup.sh")); }
    QString marker() const { return m_target->filePath(QStringLiteral("marker")); }

    std::unique_ptr<MinisignKey> m_key;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_target;
    test::TestServices fakes;
    std::unique_ptr<TOrvanaForm> m_form;
    std::unique_ptr<Tform_Message> m_message;
    quint16 m_port = 0;
    // When the copy under test was released.
    qint64 m_releasedAt = 0;
};

void TestUpdateCheck::initTestCase()
{
    test::SetUpLikeTheProgram();
    test::UseTemporarySettingsFolder();
    // Loopback traffic must not go to a proxy of the machine running the tests.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    m_key = std::make_unique<MinisignKey>();
    QVERIFY2(m_key->isValid(), "the minisign tool could not make a key");
}

void TestUpdateCheck::init()
{
    fakes.boxes().clear();
    fakes.clearPlayed();
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    m_port = m_server->port();
    m_target = std::make_unique<QTemporaryDir>();
    QVERIFY(m_target->isValid());

    // The program's windows, in the program's order.
    m_form = std::make_unique<TOrvanaForm>(fakes);
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_message = std::make_unique<Tform_Message>();
    m_form->setFormMessage(m_message.get());
}

void TestUpdateCheck::cleanup()
{
    m_form.reset();
    m_message.reset();
    m_server.reset();
    m_target.reset();
    test::ResetToday();
}

void TestUpdateCheck::serve(const QByteArray& version, Site site)
{
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = site == Site::ClosedPort ? TestHttpServer::closedPort() : m_port;
    options.targetFolder = m_target->path();
    options.publicKeys = {m_key->publicKeyLine()};
    options.idleTimeoutMs = 3000;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // An expired page issued before this copy was released is an old page replayed, not a fault of the clock.
    options.releasedAt = site == Site::ExpiredPage ? now - 86400 : m_releasedAt;
    m_form->setWebUpdateOptions(options);

    const QByteArray page = updatePage(version, marker().toUtf8() + " started");
    servePage(page);
    // Seen by the computer's clock, the statement of now is issued two days ahead, or expired weeks ago. The
    // statements accepted before, by the same clock, were older.
    if (site == Site::ClockSlow || site == Site::ClockFast) {
        QSettings record(test::UseTemporarySettingsFolder() + QStringLiteral("/Quillmere/Orvana updates.conf"),
                         QSettings::IniFormat);
        record.remove(QStringLiteral("NewestIssued"));
    }
    if (site == Site::ClockSlow)
        m_server->setBody("/update.htm.minisig", m_key->signPage(page, now + 2 * 86400, now + 3 * 86400));
    if (site == Site::ClockFast)
        m_server->setBody("/update.htm.minisig", m_key->signPage(page, now - 30 * 86400, now - 29 * 86400));
    if (site == Site::ExpiredPage)
        m_server->setBody("/update.htm.minisig", m_key->signPage(page, now - 3 * 86400, now - 86400));
    if (site == Site::UnsignedPage)
        m_server->setResponse("/update.htm.minisig", TestHttpServer::Response{});
    const QByteArray content = site == Site::NotRunnable        ? kNotRunnable
                               : site == Site::FailingInstaller ? kScript + "exit 4\n"
                                                                : kScript;
    TestHttpServer::Response file;
    file.body = site == Site::TamperedSameLength ? QByteArray(content).replace("printf", "pr1ntf") : content;
    file.sendContentLength = site != Site::NoContentLength;
    m_server->setResponse("/files/setup.sh", file);
    const QByteArray params = marker().toUtf8() + " started";
    m_server->setBody("/files/setup.sh.minisig",
                      m_key->signRelease(site == Site::WrongSignature ? "another file" : content, "Orvana",
                                         site == Site::OtherOffer ? "2.70" : version, "setup.sh", params));
    if (site == Site::ExistingFile) {
        QFile existing(target());
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("left by an earlier download");
    }
}

void TestUpdateCheck::servePage(const QByteArray& html)
{
    m_server->setBody("/update.htm", html);
    m_server->setBody("/update.htm.minisig", m_key->signPage(html));
}

void TestUpdateCheck::checkForUpdates()
{
    clickCheckForUpdates();
    WebUpdate* update = webUpdate();
    QVERIFY(update);
    // The click starts the check; the check goes on from the event loop.
    QVERIFY(update->isRunning());
    QSignalSpy finished(update, &WebUpdate::finished);
    QVERIFY(finished.wait(30000));
    QVERIFY(!update->isRunning());
}

void TestUpdateCheck::clickCheckForUpdates()
{
    // "Check for updates" stands on the menu bar itself.
    QMenuBar* bar = m_form->menuBar();
    const QRect item = bar->actionGeometry(m_form->findChild<QAction*>(QStringLiteral("Checkforupdates1")));
    QVERIFY(item.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, {}, item.center());
}

void TestUpdateCheck::messageWindowAsDesigned()
{
    Tform_Message& message = *m_message;
    const test::FormMessageControls ui{message};
    QCOMPARE(message.size(), QSize(247, 58));
    QVERIFY(message.isHidden());
    QVERIFY(message.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(message.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(ui.panel_message->geometry(), QRect(0, 0, 247, 58));
    QCOMPARE(ui.panel_message->frameShadow(), QFrame::Raised);
    QVERIFY(ui.panel_message->alignment() & Qt::AlignHCenter);
    QVERIFY(ui.panel_message->alignment() & Qt::AlignVCenter);
    const QFont font = ui.panel_message->font();
    QVERIFY(font.bold());
    QCOMPARE(font.pixelSize(), 13);
}

void TestUpdateCheck::componentCreatedOnFirstCheck()
{
    serve(kInstalled, Site::Normal);
    QVERIFY(!webUpdate());
    fakes.boxes().setNextAnswer(Answer::Ok);
    checkForUpdates();

    WebUpdate* update = webUpdate();
    QVERIFY(update);
    QCOMPARE(update->parent(), m_form.get());
    QCOMPARE(update->ProductInfo.URL, QStringLiteral("http://127.0.0.1/update.htm"));
    QCOMPARE(update->ProductInfo.Version, QString::fromLatin1(kInstalled));
    QCOMPARE(update->HTTPPort, m_port);
    QCOMPARE(update->TargetFolder, m_target->path());
    QCOMPARE(update->Options, UpdateOptions(uoRunUpdate));
    QCOMPARE(update->TagInfo.ClientFileName, QStringLiteral("mxClientSideName"));
    QCOMPARE(update->InfoCaption.CheckForUpdate, QStringLiteral("C&heck for updates in the future"));
    QVERIFY(update->UserName.isEmpty() && update->Password.isEmpty());

    // Later checks use the same component and read the page afresh.
    fakes.boxes().setNextAnswer(Answer::Ok);
    checkForUpdates();
    QCOMPARE(webUpdate(), update);
    QCOMPARE(m_server->requestedTargets(),
             (QList<QByteArray>{"/update.htm", "/update.htm.minisig", "/update.htm", "/update.htm.minisig"}));
    QCOMPARE(describe(fakes.boxes().takeRequests()),
             QStringList({box(Kind::Error, kLatest), box(Kind::Error, kLatest)}));
}

void TestUpdateCheck::courses_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<int>("site");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QString>("dialog"); // how the information dialog is closed; empty: it must not open
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<bool>("started");

    const QList<Answer> yes{Answer::Yes, Answer::Ok, Answer::Ok};
    const QString question = box(Kind::Warning, ::question(kNewer));
    // The target path is put in when the row runs.
    const QString willDownload = box(Kind::Information, QStringLiteral("Update will be downloaded to <target>"));

    QTest::newRow("no connection") << kNewer << int(Site::ClosedPort) << QList<Answer>{Answer::Ok} << QString()
                                   << QStringList{box(Kind::Error, kNoConnection)} << QByteArray() << false;
    QTest::newRow("up to date") << kInstalled << int(Site::Normal) << QList<Answer>{Answer::Ok} << QString()
                                << QStringList{box(Kind::Error, kLatest)} << QByteArray() << false;
    // Parts are whole numbers: against 2.73, 2.8 reads like a newer version, but 8 is less than 73.
    const QByteArray minor = kInstalled.split('.').value(1);
    if (minor.size() >= 2 && minor[0] < '9') {
        const QByteArray looksNewer = QByteArray::number(kMajor) + '.' + char(minor[0] + 1);
        QTest::addRow("%s is not newer than %s", looksNewer.constData(), kInstalled.constData())
            << looksNewer << int(Site::Normal) << QList<Answer>{Answer::Ok} << QString()
            << QStringList{box(Kind::Error, kLatest)} << QByteArray() << false;
    }
    // An old page replayed, or one the maker never signed: neither "latest" nor an offer is believed.
    for (const QByteArray& version : {kInstalled, kNewer}) {
        QTest::addRow("expired page, %s", version.constData())
            << version << int(Site::ExpiredPage) << QList<Answer>{Answer::Ok} << QString()
            << QStringList{box(Kind::Error, kNotConfirmed)} << QByteArray() << false;
        QTest::addRow("unsigned page, %s", version.constData())
            << version << int(Site::UnsignedPage) << QList<Answer>{Answer::Ok} << QString()
            << QStringList{box(Kind::Error, kNotConfirmed)} << QByteArray() << false;
        // Trying again later would not help: the user is told to look at the clock.
        QTest::addRow("computer clock two days slow, %s", version.constData())
            << version << int(Site::ClockSlow) << QList<Answer>{Answer::Ok} << QString()
            << QStringList{box(Kind::Error, kClockWrong)} << QByteArray() << false;
        QTest::addRow("computer clock thirty days fast, %s", version.constData())
            << version << int(Site::ClockFast) << QList<Answer>{Answer::Ok} << QString()
            << QStringList{box(Kind::Error, kClockWrong)} << QByteArray() << false;
    }
    QTest::newRow("newer version, answered No") << kNewer << int(Site::Normal) << QList<Answer>{Answer::No} << QString()
                                                << QStringList{question} << QByteArray() << false;
    QTest::newRow("Cancel in the information dialog")
        << kNewer << int(Site::Normal) << QList<Answer>{Answer::Yes} << QStringLiteral("cancel")
        << QStringList{question} << QByteArray() << false;
    QTest::newRow("downloaded, verified and started")
        << kNewer << int(Site::Normal) << yes << QStringLiteral("ok")
        << QStringList{question, willDownload, box(Kind::Information, kDownloaded)} << kScript << true;
    // A file that fails its check is not started (nor fetched, when its signature does not vouch for it), and the
    // user is told only that it could not be verified.
    const QList<Answer> yesThenOk{Answer::Yes, Answer::Ok, Answer::Ok};
    const QStringList notVerified{question, willDownload, box(Kind::Error, kNotVerified)};
    QTest::newRow("wrong signature: downloaded, not started")
        << kNewer << int(Site::WrongSignature) << yesThenOk << QStringLiteral("ok") << notVerified << QByteArray()
        << false;
    QTest::newRow("file of the signed length, other content: not started")
        << kNewer << int(Site::TamperedSameLength) << yesThenOk << QStringLiteral("ok") << notVerified << QByteArray()
        << false;
    QTest::newRow("signature made for another version: not started")
        << kNewer << int(Site::OtherOffer) << yesThenOk << QStringLiteral("ok") << notVerified << QByteArray() << false;
    QTest::newRow("verified but cannot be started: said so, removed")
        << kNewer << int(Site::NotRunnable) << QList<Answer>{Answer::Yes, Answer::Ok, Answer::Ok, Answer::Ok}
        << QStringLiteral("ok")
        << QStringList{question, willDownload, box(Kind::Information, kDownloaded), box(Kind::Error, kNotStarted)}
        << QByteArray() << false;
    QTest::newRow("no Content-Length: download fails")
        << kNewer << int(Site::NoContentLength) << yes << QStringLiteral("ok")
        << QStringList{question, willDownload, box(Kind::Error, kNoConnection)} << QByteArray() << false;
    QTest::newRow("file already at the target path")
        << kNewer << int(Site::ExistingFile) << yes << QStringLiteral("ok")
        << QStringList{question, willDownload, box(Kind::Error, kNoConnection)}
        << QByteArray("left by an earlier download") << false;
}

void TestUpdateCheck::courses()
{
    QFETCH(QByteArray, version);
    QFETCH(int, site);
    QFETCH(QList<Answer>, answers);
    QFETCH(QString, dialog);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, fileAfter);
    QFETCH(bool, started);

    serve(version, Site(site));
    for (Answer answer : answers)
        fakes.boxes().setNextAnswer(answer);
    QPointer<QDialog> seenDialog;
    bool ticked = false;
    Watcher answerDialog([&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return false;
        seenDialog = d;
        ticked = d->findChild<QCheckBox*>() && d->findChild<QCheckBox*>()->isChecked();
        QTest::keyClick(d, dialog == QLatin1String("ok") ? Qt::Key_Return : Qt::Key_Escape);
        return true;
    });

    checkForUpdates();

    QCOMPARE(bool(seenDialog), !dialog.isEmpty());
    if (seenDialog) {
        QCOMPARE(seenDialog->windowTitle(), QStringLiteral("mxWebUpdate"));
        QVERIFY(ticked);
    }
    for (QString& expected : boxes)
        expected.replace(QLatin1String("<target>"), target());
    QCOMPARE(describe(fakes.boxes().takeRequests()), boxes);
    QVERIFY(m_message->isHidden());
    QVERIFY(!webUpdate()->isRunning());
    QCOMPARE(test::FileContent(target()), fileAfter);
    QCOMPARE(QFile::exists(target()), !fileAfter.isEmpty());
    if (started) {
        QTRY_COMPARE_WITH_TIMEOUT(test::FileContent(marker()), QByteArray("started"), 10000);
    } else {
        // A file that would have been started writes its marker at once.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(marker()));
    }
}

void TestUpdateCheck::markupFromThePageShownAsItIs()
{
    // The page comes over plain HTTP: whatever it says is text, and the path shown is the path written.
    const QByteArray version = QByteArray::number(kMajor + 1) + ".<font color=red size=7>HACKED</font>";
    const QByteArray clientName = "<font size=7 color=red>BIG.sh";
    const QByteArray params = marker().toUtf8() + " started";
    serve(version, Site::Normal);
    servePage(updatePage(version, params, clientName));
    m_server->setBody("/files/setup.sh.minisig", m_key->signRelease(kScript, "Orvana", version, clientName, params));
    const QString written = m_target->filePath(QString::fromUtf8(clientName));

    // The real boxes this time, answered with Return as a user would: Yes, then OK each time.
    QStringList shown;
    QList<Qt::TextFormat> formats;
    Watcher answer([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("answered").toBool())
            return false;
        modal->setProperty("answered", true);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << box->text();
            formats << box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->textFormat();
        }
        QTest::keyClick(modal, Qt::Key_Return);
        return false;
    });
    checkForUpdates();

    QCOMPARE(shown,
             QStringList({question(version), QStringLiteral("Update will be downloaded to ") + written, kDownloaded}));
    QCOMPARE(formats, QList<Qt::TextFormat>(3, Qt::PlainText));
    QCOMPARE(test::FileContent(written), kScript);
    QTRY_COMPARE_WITH_TIMEOUT(test::FileContent(marker()), QByteArray("started"), 10000);
}

void TestUpdateCheck::messageShownDuringCheckThenMainRecomputes()
{
    test::SetToday(DateFromCivil(2024, 7, 10));
    const test::OrvanaFormControls mainUi{*m_form};
    // 1 July 2024 picked on the calendar.
    mainUi.MCal->setDate(DateFromCivil(2024, 7, 1));
    QTest::mouseClick(mainUi.MCal, Qt::LeftButton, {}, mainUi.MCal->dayRect(QDate(2024, 7, 1)).center());
    const QString before = mainUi.HowManyWeeksStatic->text();

    // A page that takes a while, so the check can be watched.
    serve(kInstalled, Site::Normal);
    TestHttpServer::Response slow;
    slow.body = updatePage(kInstalled, "");
    slow.blockSize = 64;
    slow.blockDelayMs = 40;
    m_server->setResponse("/update.htm", slow);
    m_server->setBody("/update.htm.minisig", m_key->signPage(slow.body));

    // The real error box this time: with it in the way, the activation must still come back to the main window.
    bool boxShown = false;
    Watcher closeBox([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return false;
        boxShown = true;
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    });
    bool seen = false;
    QString caption;
    bool activeWhileShown = false;
    QPoint centreOffset;
    // Activation reaches the window through the window system's queue, a moment after the window shows.
    QElapsedTimer sinceShown;
    Watcher look([&] {
        if (!m_message->isVisible())
            return false;
        if (!sinceShown.isValid())
            sinceShown.start();
        if (!m_message->isActiveWindow() && sinceShown.elapsed() < 100)
            return false;
        seen = true;
        caption = test::FormMessageControls{*m_message}.panel_message->text();
        activeWhileShown = m_message->isActiveWindow();
        centreOffset = m_message->frameGeometry().center() - m_message->screen()->availableGeometry().center();
        // Time passes while the page is read: the main window's recomputation shows it.
        test::SetToday(DateFromCivil(2024, 7, 24));
        return true;
    });
    checkForUpdates();

    QVERIFY(seen);
    QCOMPARE(caption, QStringLiteral("Checking for an update"));
    QVERIFY(activeWhileShown);
    QVERIFY(centreOffset.manhattanLength() <= 1);
    QVERIFY(m_message->isHidden());
    QVERIFY(boxShown);
    QCOMPARE(describe(fakes.boxes().takeRequests()), QStringList{box(Kind::Error, kLatest)});

    // Hiding the message handed the activation back to the main window, which recomputed. (Whether that lands
    // before or after the box appears is up to the window system.)
    QCOMPARE(before, QStringLiteral(" 1 weeks and 2 Days"));
    QTRY_COMPARE(mainUi.HowManyWeeksStatic->text(), QStringLiteral(" 3 weeks and 2 Days"));
}

void TestUpdateCheck::secondClickWhileRunningIsRefused()
{
    serve(kInstalled, Site::Normal);
    TestHttpServer::Response slow;
    slow.body = updatePage(kInstalled, "");
    slow.blockSize = 64;
    slow.blockDelayMs = 40;
    m_server->setResponse("/update.htm", slow);
    m_server->setBody("/update.htm.minisig", m_key->signPage(slow.body));
    fakes.boxes().setNextAnswer(Answer::Ok);

    bool clickedAgain = false;
    bool runningThen = false;
    Watcher again([&] {
        if (!m_message->isVisible())
            return false;
        runningThen = webUpdate() && webUpdate()->isRunning();
        clickCheckForUpdates();
        clickedAgain = true;
        return true;
    });
    checkForUpdates();

    QVERIFY(clickedAgain);
    QVERIFY(runningThen);
    QCOMPARE(m_server->requestedTargets(), (QList<QByteArray>{"/update.htm", "/update.htm.minisig"}));
    QCOMPARE(describe(fakes.boxes().takeRequests()), QStringList{box(Kind::Error, kLatest)});
    QVERIFY(m_message->isHidden());
}

void TestUpdateCheck::cancelledCheckShowsNothingMore()
{
    // The program quitting while the page is read: the checking window goes, and no box comes after it.
    serve(kNewer, Site::Normal);
    TestHttpServer::Response stalled;
    stalled.body = updatePage(kNewer, "");
    stalled.bodyBytesSent = 100;
    stalled.silentAfterPart = true;
    m_server->setResponse("/update.htm", stalled);
    fakes.boxes().setNextAnswer(Answer::Yes);

    clickCheckForUpdates();
    QVERIFY(m_message->isVisible());
    WebUpdate* update = webUpdate();
    QVERIFY(update);
    QSignalSpy finished(update, &WebUpdate::finished);
    QTRY_VERIFY(m_server->requestedTargets().contains("/update.htm"));
    auto* check = m_form->findChild<UpdateCheck*>(QStringLiteral("UpdateCheck"));
    QVERIFY(check);
    check->cancel();

    QCOMPARE(finished.size(), 1);
    QVERIFY(!update->isRunning());
    QVERIFY(m_message->isHidden());
    QTest::qWait(300);
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    QCOMPARE(finished.size(), 1);
}

void TestUpdateCheck::failedInstallerIsReported()
{
    serve(kNewer, Site::FailingInstaller);
    for (Answer answer : {Answer::Yes, Answer::Ok, Answer::Ok, Answer::Ok})
        fakes.boxes().setNextAnswer(answer);
    Watcher answerDialog(confirmsInformationDialog);
    checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(test::FileContent(marker()), QByteArray("started"), 10000);

    // The installer runs on after the check has ended; when it fails, the user hears of it.
    QStringList shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown << describe(fakes.boxes().takeRequests()), shown.size() == 4), 10000);
    QCOMPARE(shown.at(2), box(Kind::Information, kDownloaded));
    QCOMPARE(shown.at(3),
             box(Kind::Error, QStringLiteral("The update was not installed: its installer ended with status 4.")));
}

void TestUpdateCheck::olderPageRefusedAfterRestart()
{
    // The settings store is the program's own, in a folder of this test's: the mark of the newest page is kept
    // there, apart from the version's own section.
    const QString settingsFile = test::UseTemporarySettingsFolder() + QStringLiteral("/Quillmere/Orvana updates.conf");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    serve(kInstalled, Site::Normal);
    const QByteArray page = updatePage(kInstalled, marker().toUtf8() + " started");
    m_server->setBody("/update.htm.minisig", m_key->signPage(page, now + 60, now + 7 * 86400));
    fakes.boxes().setNextAnswer(Answer::Ok);
    checkForUpdates();
    QCOMPARE(describe(fakes.boxes().takeRequests()), QStringList{box(Kind::Error, kLatest)});
    QSettings stored(settingsFile, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("NewestIssued")).toString(), QString::number(now + 60));

    // The program started afresh; an attacker on the way serves the page of a minute before, still within its
    // time. It is not taken for "latest", nor is its offer taken.
    for (const QByteArray& version : {kInstalled, kNewer}) {
        m_form = std::make_unique<TOrvanaForm>(fakes);
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_form->setFormMessage(m_message.get());
        serve(version, Site::Normal);
        const QByteArray replayed = updatePage(version, marker().toUtf8() + " started");
        m_server->setBody("/update.htm.minisig", m_key->signPage(replayed, now, now + 7 * 86400));
        fakes.boxes().setNextAnswer(Answer::Ok);
        checkForUpdates();
        QCOMPARE(describe(fakes.boxes().takeRequests()), QStringList{box(Kind::Error, kNotConfirmed)});
        QVERIFY(m_message->isHidden());
    }
    QVERIFY(!m_server->requestedTargets().contains("/files/setup.sh"));
    stored.sync();
    QCOMPARE(stored.value(QStringLiteral("NewestIssued")).toString(), QString::number(now + 60));
}

void TestUpdateCheck::portTakenFromTheConfiguredAddress()
{
    // The address as a build is configured with a port of its own, beside the designed port 80: every request,
    // the page's own addresses included, goes to the address's port. A fresh profile, with no statement before.
    QSettings(test::UseTemporarySettingsFolder() + QStringLiteral("/Quillmere/Orvana updates.conf"),
              QSettings::IniFormat)
        .remove(QStringLiteral("NewestIssued"));
    serve(kNewer, Site::Normal);
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1:%1/update.htm").arg(m_port);
    options.httpPort = 80;
    options.targetFolder = m_target->path();
    options.publicKeys = {m_key->publicKeyLine()};
    m_form->setWebUpdateOptions(options);
    for (Answer answer : {Answer::Yes, Answer::Ok, Answer::Ok})
        fakes.boxes().setNextAnswer(answer);
    Watcher answerDialog(confirmsInformationDialog);
    checkForUpdates();

    QCOMPARE(webUpdate()->HTTPPort, m_port);
    QCOMPARE(webUpdate()->ProductInfo.URL, QStringLiteral("http://127.0.0.1/update.htm"));
    const QStringList shown = describe(fakes.boxes().takeRequests());
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.constLast(), box(Kind::Information, kDownloaded));
    QTRY_COMPARE_WITH_TIMEOUT(test::FileContent(marker()), QByteArray("started"), 10000);
}

void TestUpdateCheck::newestIssuedRecordBetweenFloorAndTomorrow_data()
{
    QTest::addColumn<QString>("record"); // as the settings file holds it; empty: none at all
    QTest::addColumn<qint64>("releasedAgo");
    QTest::addColumn<qint64>("issuedAgo");
    QTest::addColumn<bool>("believed");
    // Set far ahead, by a clock gone wrong once or by hand, the record would refuse every genuine page for ever.
    QTest::newRow("record in the year 5138") << "100000000000" << qint64(86400) << qint64(60) << true;
    QTest::newRow("record two days ahead") << "+2d" << qint64(86400) << qint64(60) << true;
    QTest::newRow("record an hour ahead, page of now") << "+1h" << qint64(86400) << qint64(60) << false;
    // Deleted or unreadable, the record cannot make a copy believe a page older than the copy itself.
    QTest::newRow("record deleted, page older than the release") << "" << qint64(60) << qint64(3600) << false;
    QTest::newRow("record unreadable, page older than the release") << "soon" << qint64(60) << qint64(3600) << false;
    QTest::newRow("record deleted, page newer than the release") << "" << qint64(3600) << qint64(60) << true;
}

void TestUpdateCheck::newestIssuedRecordBetweenFloorAndTomorrow()
{
    QFETCH(QString, record);
    QFETCH(qint64, releasedAgo);
    QFETCH(qint64, issuedAgo);
    QFETCH(bool, believed);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString settingsFile = test::UseTemporarySettingsFolder() + QStringLiteral("/Quillmere/Orvana updates.conf");
    QSettings stored(settingsFile, QSettings::IniFormat);
    if (record.isEmpty())
        stored.remove(QStringLiteral("NewestIssued"));
    else if (record == QLatin1String("+2d"))
        stored.setValue(QStringLiteral("NewestIssued"), QString::number(now + 2 * 86400));
    else if (record == QLatin1String("+1h"))
        stored.setValue(QStringLiteral("NewestIssued"), QString::number(now + 3600));
    else
        stored.setValue(QStringLiteral("NewestIssued"), record);
    stored.sync();
    const auto forget = qScopeGuard([&] {
        stored.remove(QStringLiteral("NewestIssued"));
        m_releasedAt = 0;
    });

    m_releasedAt = now - releasedAgo;
    serve(kInstalled, Site::Normal);
    const QByteArray page = updatePage(kInstalled, marker().toUtf8() + " started");
    const qint64 issued = now - issuedAgo;
    m_server->setBody("/update.htm.minisig", m_key->signPage(page, issued, issued + 86400));
    fakes.boxes().setNextAnswer(Answer::Ok);
    checkForUpdates();

    QCOMPARE(describe(fakes.boxes().takeRequests()), QStringList{box(Kind::Error, believed ? kLatest : kNotConfirmed)});
    stored.sync();
    if (believed)
        QCOMPARE(stored.value(QStringLiteral("NewestIssued")).toString(), QString::number(issued));
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
