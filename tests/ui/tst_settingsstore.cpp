/*
 * Checks how the main window reads its settings file at start and writes it back at exit. Each
 * test writes raw INI text into a temporary folder, builds a TOrvanaForm, and compares the window
 * position, menu marks, tray icon state and calendar date with what was stored. It then triggers
 * the exit command and reads back what was written. Helpers read the file line by line as a user
 * sees it, count the renames onto it with inotify, and run the event loop around an exit to learn
 * whether the program asked to end. Pipes, folders, links, permissions and a file size limit are
 * made with POSIX calls, and the fake message boxes record each report and give a preset answer.
 */
#include "OrvanaConfig.h"
#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/MessageBoxes.h"
#include "components/ShortDateText.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/CyclingTrayIcon.h"
#include "widgets/MonthCalendar.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvana;

namespace {

// Set once by initTestCase; every path helper below builds on it, so none of them may run before
// initTestCase.
QString g_folder;

QString settingsFolder()
{
    return g_folder + QStringLiteral("/Quillmere");
}

QString settingsFile()
{
    // The file name is made by joining string literals, so ORVANA_PRODUCT_TITLE must expand to a
    // string literal.
    return settingsFolder() + QStringLiteral("/" ORVANA_PRODUCT_TITLE ".conf");
}

// The file as a user would find it: every line of its one group, as written on disk.
QMap<QString, QString> storedLines()
{
    QFile file(settingsFile());
    // A missing or unopenable file reads as an empty map, so value() then gives an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> lines;
    // Lines are split only on '\n', so a CRLF file keeps '\r' at the end of each value; section
    // headers have no '=' and are skipped, keys from any section share the map, and a later
    // duplicate key replaces an earlier one.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // eq > 0 also drops lines that begin with '=', which have no key.
        if (eq > 0)
            lines.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return lines;
}

void storeRaw(const QByteArray& lines)
{
    // The text goes in byte for byte under a [General] header, so tests can store values that
    // QSettings would quote, escape or refuse to write.
    QDir().mkpath(settingsFolder());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\n" + lines);
}

// Counts how often the settings file is replaced while it lives: each rewrite renames a new file onto it.
class RewriteCounter {
public:
    // Non-blocking, so rewrites() returns as soon as no events are queued instead of waiting for
    // one.
    RewriteCounter() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The folder is watched rather than the file: a file that is replaced by a rename gets a
        // new inode, and a watch on the old one would miss it.
        inotify_add_watch(m_fd, QFile::encodeName(settingsFolder()).constData(), IN_MOVED_TO);
    }
    ~RewriteCounter() { ::close(m_fd); }
    RewriteCounter(const RewriteCounter&) = delete;
    RewriteCounter& operator=(const RewriteCounter&) = delete;

    // Reads every queued event, where each one is a header followed by len name bytes, and counts
    // those naming the settings file. Reading removes the events from the queue, so a second call
    // counts only the renames since the first.
    int rewrites() const
    {
        int count = 0;
        // Aligned for inotify_event, so the header can be read in place through reinterpret_cast.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && QFile::decodeName(event->name) == QFileInfo(settingsFile()).fileName())
                    ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    // Owned by this object and closed in the destructor; copying is deleted so the descriptor is
    // closed exactly once.
    int m_fd;
};

// Runs the event loop around an action and tells whether the program was told to end.
bool endsTheProgram(const std::function<void()>& action)
{
    // If the action never ends the loop, this timer exits it after one second with code 42, which
    // stands for "not ended". Any other exit code, such as the program's own quit, counts as
    // ended.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, qApp, [] { QCoreApplication::exit(42); });
    failsafe.start(1000);
    // The action is posted, so it runs only once exec() has started the loop it may want to end.
    QTimer::singleShot(0, qApp, action);
    return QCoreApplication::exec() != 42;
}

bool onTop(const QWidget& window)
{
    // Reads the flag straight from the window, not from the menu mark, since the two can differ.
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QList<QWidget*> captions(const test::OrvanaFormControls& ui)
{
    // The seven caption labels; tests check that none of them is hidden after a reported error.
    return {ui.Label1, ui.Label2, ui.Label5, ui.Label6, ui.Label7, ui.Label8, ui.Label9};
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase()
    {
        test::SetUpLikeTheProgram();
        // Keeps the folder for the path helpers; it must be set before any form is built.
        g_folder = test::UseTemporarySettingsFolder();
    }
    void init()
    {
        QCoreApplication::processEvents(); // the quit that an exit of the test before posted
        // folderThatCannotBeMadeKeepsTheProgramOpen leaves a plain file at this path, and that
        // file has to go before the folder can be made again.
        QFile::remove(settingsFolder());   // a file left where the folder belongs
        QDir(settingsFolder()).removeRecursively();
        fakes.clearPlayed();
        fakes.boxes().clear();
        // The same fixed date appears in the _data functions, so the dates they compute agree with
        // the clock the test will see.
        test::SetToday(DateFromCivil(2025, 3, 17));
    }
    void cleanup()
    {
        test::ResetToday();
        // Tests that force tray availability must not pass their answer on to the next test.
        CyclingTrayIcon::setAvailabilityProvider({});
    }

    void firstRunWritesAllFiveAsText();
    void storedFlagsAreKeptAndWrittenBack_data();
    void storedFlagsAreKeptAndWrittenBack();
    void numberTypedValueIsReportedAndRepairedAtExit();
    void offScreenPositionIsKept();
    void saveDateAtExit_data();
    void saveDateAtExit();
    void unreadableSaveDateStillOpensAWholeWindow_data();
    void unreadableSaveDateStillOpensAWholeWindow();
    void savedDeliveryDayPlaysTheSound();
    void togglesActAtOnceAndReachSettingsAtExit();
    void hideToTrayAndBack();
    void flashingAlternatesFaceAndNothing();
    void withoutTrayMinimiseUsesTheTaskBar();
    void folderThatCannotBeMadeKeepsTheProgramOpen();
    void foreignContentIsKeptByteForByte_data();
    void foreignContentIsKeptByteForByte();
    void exitRewritesTheFileOnce();
    void notARegularFileIsAnUnreadableStore_data();
    void notARegularFileIsAnUnreadableStore();
    void linkedFileStaysLinked();
    void controlCharactersOfASavedDateAreShown();
    void rightToLeftLocaleWritesAndReadsPlainDates();
    void failureMidwayKeepsEarlierValues();
    void unwritableSettingsLetTheUserQuit_data();
    void unwritableSettingsLetTheUserQuit();
    void savedDateSurvivesALanguageChange_data();
    void savedDateSurvivesALanguageChange();
    void savedDateRewrittenByAnOlderCopyReadsAsDesigned();
    void anUpdateTakesOverTheSettingsOfTheVersionBefore();
};

void TestSettingsStore::firstRunWritesAllFiveAsText()
{
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    // At start, the folder is made but no file is written; all five values appear only at exit.
    QVERIFY(QFileInfo(settingsFolder()).isDir()); // the key path is made at start
    QVERIFY(!QFile::exists(settingsFile()));      // and stays empty
    // The defaults with no settings file: position (620, 195), window on top with its mark
    // checked, flashing off and a 500 ms cycle.
    QCOMPARE(form.pos(), QPoint(620, 195));
    QVERIFY(onTop(form));
    QVERIFY(ui.Stayontop1->isChecked());
    QVERIFY(!ui.FlashingIcon1->isChecked());
    QVERIFY(!ui.TrayIcon1->cycleIcons());
    QVERIFY(!ui.TrayIcon1->iconVisible());
    QCOMPARE(ui.TrayIcon1->cycleInterval(), 500);
    QCOMPARE(ui.MCal->Date(), Clock::today());
    QVERIFY(fakes.boxes().takeRequests().isEmpty());

    form.show();
    // Shown first, so the exit command acts on a visible window, as it would for a user.
    QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
    const QMap<QString, QString> expected{
        {"Left", "620"}, {"Top", "195"}, {"FI", "0"}, {"SaveDate", ""}, {"StayOnTop", "0"}};
    QCOMPARE(storedLines(), expected);
}

void TestSettingsStore::storedFlagsAreKeptAndWrittenBack_data()
{
    QTest::addColumn<QByteArray>("fi");
    QTest::addColumn<QByteArray>("stayOnTop");
    QTest::addColumn<bool>("flashing");
    QTest::addColumn<bool>("flashingMark");
    QTest::addColumn<bool>("windowOnTop");
    QTest::addColumn<bool>("onTopMark");
    QTest::addColumn<QString>("fiWritten");
    QTest::addColumn<QString>("stayOnTopWritten");

    QTest::newRow("flashing, normal window")
        << QByteArray("1") << QByteArray("1") << true << true << false << false << "1"
        << "1";
    // Text that is not a number reads as 0 for both values: no flashing, window on top, and 0
    // written back.
    QTest::newRow("not a number gives the default")
        << QByteArray("abc") << QByteArray("x") << false << false << true << true << "0"
        << "0";
    // "$1" and "0x1" both read as 1, and both are written back in decimal.
    QTest::newRow("hexadecimal") << QByteArray("$1") << QByteArray("0x1") << true << true << false << false << "1"
                                 << "1";
    // FI 5 does not switch flashing on; StayOnTop 2 leaves the window on top from its default but
    // unmarks the menu item; both numbers are written back unchanged.
    QTest::newRow("out of the pair: kept, applied to nothing")
        << QByteArray("5") << QByteArray("2") << false << false << true << false << "5"
        << "2";
    // The blanks before a value stay in the file, as the user left them.
    QTest::newRow("blank and sign") << QByteArray("  +1") << QByteArray(" -0") << true << true << true << true << "  1"
                                    << " 0";
}

void TestSettingsStore::storedFlagsAreKeptAndWrittenBack()
{
    QFETCH(QByteArray, fi);
    QFETCH(QByteArray, stayOnTop);
    QFETCH(bool, flashing);
    QFETCH(bool, flashingMark);
    QFETCH(bool, windowOnTop);
    QFETCH(bool, onTopMark);
    QFETCH(QString, fiWritten);
    QFETCH(QString, stayOnTopWritten);

    storeRaw("FI=" + fi + "\nStayOnTop=" + stayOnTop + "\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    QCOMPARE(ui.TrayIcon1->cycleIcons(), flashing);
    QCOMPARE(ui.FlashingIcon1->isChecked(), flashingMark);
    QCOMPARE(onTop(form), windowOnTop);
    QCOMPARE(ui.Stayontop1->isChecked(), onTopMark);

    // The write happens inside trigger(), so the file can be read at once; init later handles the
    // quit this leaves posted.
    ui.FileCLick->trigger();
    QCOMPARE(storedLines().value("FI"), fiWritten);
    QCOMPARE(storedLines().value("StayOnTop"), stayOnTopWritten);
}

void TestSettingsStore::numberTypedValueIsReportedAndRepairedAtExit()
{
    const QString saved = ShortDateText::write(DateFromCivil(2024, 11, 2));
    // A number as QSettings stores one, the counterpart of a REG_DWORD 0.
    storeRaw("Left=100\nTop=50\nFI=1\nSaveDate=" + saved.toUtf8() +
             "\nStayOnTop=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0)\n");
    // The preset answer closes the error box the stored StayOnTop value brings.
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};

    const QList<test::QueuedMessageBoxes::Request> boxes = fakes.boxes().takeRequests();
    // Only StayOnTop is reported, and only once, as a StandardError.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageBoxes::Kind::StandardError);
    QCOMPARE(boxes[0].text, "Invalid data type for 'StayOnTop'");
    // What came before it is read and applied.
    QCOMPARE(form.pos(), QPoint(100, 50));
    QCOMPARE(form.moduleState().flashingIconValue, 1);
    QVERIFY(ui.FlashingIcon1->isChecked());
    QCOMPARE(form.moduleState().savedDateText, saved);
    // Creation goes on: StayOnTop keeps its start value, the calendar shows the saved date.
    QCOMPARE(form.moduleState().stayOnTopValue, 0);
    QVERIFY(ui.Stayontop1->isChecked());
    QCOMPARE(ui.MCal->Date(), DateFromCivil(2024, 11, 2));
    for (QWidget* caption : captions(ui))
        QVERIFY(!caption->isHidden());

    ui.FileCLick->trigger();
    // And beside SaveDate what lets this program read it back in its format.
    const QMap<QString, QString> expected{{"Left", "100"},    {"Top", "50"},
                                          {"FI", "1"},        {"SaveDate", saved},
                                          {"StayOnTop", "0"}, {"SaveDateISO", "2024-11-02|" + saved}};
    // The repaired StayOnTop is written as text. The value beside SaveDate holds the ISO date, a
    // '|' and the SaveDate text exactly as written.
    QCOMPARE(storedLines(), expected);
}

void TestSettingsStore::offScreenPositionIsKept()
{
    storeRaw("Left=-2000\nTop=$20\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    // "$20" reads as 32, and -2000 is kept even though it places the window off any screen; both
    // are written back in decimal.
    QCOMPARE(form.pos(), QPoint(-2000, 32));
    ui.FileCLick->trigger();
    QCOMPARE(storedLines().value("Left"), "-2000");
    QCOMPARE(storedLines().value("Top"), "32");
}

void TestSettingsStore::saveDateAtExit_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<DateValue>("opensOn");
    QTest::addColumn<DateValue>("chosen"); // 0: no choice
    QTest::addColumn<DateValue>("todayAtExit");
    QTest::addColumn<QString>("written");

    const DateValue today = DateFromCivil(2025, 3, 17);
    const DateValue stored = DateFromCivil(2024, 12, 1);
    const QString storedText = ShortDateText::write(stored);
    // With nothing stored the calendar opens on today, and an exit on today leaves SaveDate empty.
    QTest::newRow("empty opens on today, exit on today") << QString() << today << DateValue(0) << today << QString();
    // Quoted, as QSettings keeps a text with a leading blank.
    QTest::newRow("stored date, nothing chosen: written back as read")
        << "\" " + storedText + "\"" << stored << DateValue(0) << today << "\" " + storedText + "\"";
    // A picked date is written in ShortDateText form.
    QTest::newRow("another date chosen") << storedText << stored << DateFromCivil(2024, 10, 5) << today
                                         << ShortDateText::write(DateFromCivil(2024, 10, 5));
    // Picking today itself empties SaveDate.
    QTest::newRow("today chosen: emptied") << storedText << stored << today << today << QString();
    // Midnight passing between start and exit still writes nothing for a calendar that opened on
    // today.
    QTest::newRow("opened on today, exit after midnight")
        << QString() << today << DateValue(0) << today + 1 << QString();
}

void TestSettingsStore::saveDateAtExit()
{
    QFETCH(QString, stored);
    QFETCH(DateValue, opensOn);
    QFETCH(DateValue, chosen);
    QFETCH(DateValue, todayAtExit);
    QFETCH(QString, written);

    storeRaw("SaveDate=" + stored.toUtf8() + "\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    QCOMPARE(ui.MCal->Date(), opensOn);
    form.show();
    // setDate only brings the day on screen; the click is what makes it the user's choice.
    if (chosen) {
        ui.MCal->setDate(chosen);
        QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(chosen)).center());
    }
    // The clock moves before the exit, for the rows that exit on a later day.
    test::SetToday(todayAtExit);
    ui.FileCLick->trigger();
    QCOMPARE(storedLines().value("SaveDate"), written);
}

void TestSettingsStore::unreadableSaveDateStillOpensAWholeWindow_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<DateValue>("todayAtExit");
    const DateValue today = DateFromCivil(2025, 3, 17);
    // Kept until the user picks a date, also by an exit on the day the calendar opened on.
    QTest::newRow("impossible date, exit on today") << "C"
                                                    << "32/13/2024" << today;
    QTest::newRow("impossible date, exit another day") << "C"
                                                       << "32/13/2024" << today + 1;
    // Written day first, read after a switch to month first.
    QTest::newRow("day-month text under month-day, exit on today") << "en_US"
                                                                   << "15/03/2024" << today;
}

void TestSettingsStore::unreadableSaveDateStillOpensAWholeWindow()
{
    QFETCH(QString, locale);
    QFETCH(QString, stored);
    QFETCH(DateValue, todayAtExit);

    // The default locale decides how ShortDateText reads the stored text; it is set back to C at
    // the end.
    QLocale::setDefault(QLocale(locale));
    storeRaw("Left=300\nTop=40\nFI=1\nSaveDate=" + stored.toUtf8() + "\nStayOnTop=1\n");
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};

    const QList<test::QueuedMessageBoxes::Request> boxes = fakes.boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageBoxes::Kind::StandardError);
    // The message quotes the stored text exactly, between single quotes.
    QCOMPARE(boxes[0].text, "'" + stored + "' is not a valid date.");
    QCOMPARE(form.pos(), QPoint(300, 40));
    // The other four values still apply: StayOnTop 1 gives a normal window, FI 1 gives flashing,
    // the position is read, and the calendar falls back to today with 0 weeks.
    QVERIFY(!onTop(form));
    QVERIFY(!ui.Stayontop1->isChecked());
    QVERIFY(ui.TrayIcon1->cycleIcons());
    QVERIFY(ui.FlashingIcon1->isChecked());
    QCOMPARE(ui.MCal->Date(), Clock::today());
    QCOMPARE(ui.HowManyWeeksStatic->text(), " 0 weeks and 0 Days");
    for (QWidget* caption : captions(ui))
        QVERIFY(!caption->isHidden());
    // The unreadable text is kept, so the exit can write it back.
    QCOMPARE(form.moduleState().savedDateText, stored);

    test::SetToday(todayAtExit);
    ui.FileCLick->trigger();
    QCOMPARE(storedLines().value("SaveDate"), stored);
    // Writing the text back shows no second message.
    QVERIFY(fakes.boxes().takeRequests().isEmpty());

    // The next run says it again; a date picked on the calendar then replaces the text.
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    // A second form reads the same file again, so the message comes again.
    TOrvanaForm next(fakes);
    const test::OrvanaFormControls nextUi{next};
    QCOMPARE(fakes.boxes().takeRequests().size(), 1);
    next.show();
    // Nine days before 17 March is 8 March, which is in the month already on screen, so the cell
    // can be clicked without turning a page.
    QTest::mouseClick(nextUi.MCal, Qt::LeftButton, {}, nextUi.MCal->dayRect(ToQDate(Clock::today() - 9)).center());
    nextUi.FileCLick->trigger();
    QCOMPARE(storedLines().value("SaveDate"), ShortDateText::write(Clock::today() - 9));
    QLocale::setDefault(QLocale::c());
}

void TestSettingsStore::savedDeliveryDayPlaysTheSound()
{
    const DateValue today = Clock::today();
    storeRaw("SaveDate=" + ShortDateText::write(today - 280).toUtf8() + "\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    // A saved date exactly 280 days ago is the 'D' day, so the sound plays while the form is being
    // built, before any show.
    QCOMPARE(ui.HowManyWeeksLeftStatic->text(), "Today is 'D' Day.....");
    QCOMPARE(fakes.played(), QStringList{"sound1"});
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Activation plays it a second time.
    QCOMPARE(fakes.played(), (QStringList{"sound1", "sound1"}));
}

void TestSettingsStore::togglesActAtOnceAndReachSettingsAtExit()
{
    // Both values lie outside their pairs: the window starts on top, but with its mark off.
    storeRaw("FI=5\nStayOnTop=2\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(onTop(form));
    QVERIFY(!ui.Stayontop1->isChecked());

    // A menu click, as the user makes it: the mark as it was decides.
    ui.Stayontop1->trigger();
    QVERIFY(ui.Stayontop1->isChecked());
    QVERIFY(onTop(form));
    // The value kept for the exit follows the new mark: 0 when it is checked, 1 when it is not.
    QCOMPARE(form.moduleState().stayOnTopValue, 0);
    ui.Stayontop1->trigger();
    QVERIFY(!ui.Stayontop1->isChecked());
    QVERIFY(!onTop(form));
    QVERIFY(form.isVisible()); // switched in place, not hidden and shown again
    QCOMPARE(form.moduleState().stayOnTopValue, 1);

    // Turning flashing on starts the icon cycling and sets FI to 1.
    ui.FlashingIcon1->trigger();
    QVERIFY(ui.FlashingIcon1->isChecked());
    QVERIFY(ui.TrayIcon1->cycleIcons());
    QCOMPARE(form.moduleState().flashingIconValue, 1);

    // Nothing reaches the file before the exit.
    QCOMPARE(storedLines().value("FI"), "5");
    QCOMPARE(storedLines().value("StayOnTop"), "2");
    ui.FileCLick->trigger();
    QCOMPARE(storedLines().value("FI"), "1");
    QCOMPARE(storedLines().value("StayOnTop"), "1");
}

void TestSettingsStore::hideToTrayAndBack()
{
    // Forcing the tray to be available makes Minimise hide the window to the tray instead of the
    // task bar.
    CyclingTrayIcon::setAvailabilityProvider([] { return true; });
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(ui.TrayIcon1->hint(), ORVANA_PRODUCT_TITLE);
    QCOMPARE(ui.TrayIcon1->popupMenu(), ui.PopupMenu1);
    QStringList items;
    for (const QAction* action : ui.PopupMenu1->actions())
        items << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(items, (QStringList{"Restore", "-", "&About", "-", "Close"}));
    // N1 is the first separator, between Restore and About.
    QCOMPARE(ui.PopupMenu1->actions().at(1), ui.N1);

    ui.Minimise->trigger();
    QVERIFY(ui.TrayIcon1->iconVisible());
    QVERIFY(!form.isVisible());
    // When hidden, the tray shows the first icon of the list, the steady face.
    QVERIFY(ui.TrayIcon1->currentIcon().cacheKey() == ui.TrayIcon1->iconList()[0].cacheKey()); // steady face

    emit ui.TrayIcon1->OnClick(); // a left click on the icon
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());
    QVERIFY(!ui.TrayIcon1->iconVisible());

    ui.Minimise->trigger();
    // The window is moved while hidden, to show that the position written later is the hidden
    // window's own.
    form.move(10, 20);
    ui.Restore1->trigger();
    QVERIFY(form.isVisible());
    QVERIFY(!ui.TrayIcon1->iconVisible());

    // "Close" from the tray while hidden writes the hidden window's position and ends the program.
    ui.Minimise->trigger();
    QVERIFY(endsTheProgram([&] { ui.Exit1->trigger(); }));
    QCOMPARE(storedLines().value("Left"), "10");
    QCOMPARE(storedLines().value("Top"), "20");
}

void TestSettingsStore::flashingAlternatesFaceAndNothing()
{
    // With FI 1 stored, cycling starts when the form is built, with no menu action.
    storeRaw("FI=1\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    CyclingTrayIcon& tray = *ui.TrayIcon1;
    QCOMPARE(tray.iconList().size(), 2);
    // The list holds a visible face and a picture that is transparent at its centre, so cycling
    // alternates between the face and nothing.
    QVERIFY(tray.iconList()[1].pixmap(16, 16).toImage().pixelColor(8, 8).alpha() == 0);
    QVERIFY(tray.iconList()[0].pixmap(16, 16).toImage().pixelColor(8, 8).alpha() > 0);
    QVERIFY(tray.cycleIcons());
    // Cycling runs whether or not the icon is in the notification area.
    QTRY_COMPARE(tray.iconIndex(), 1);
    QCOMPARE(tray.currentIcon().cacheKey(), ui.TrayIcon1->iconList()[1].cacheKey());
    QTRY_COMPARE(tray.iconIndex(), 0);
    QTRY_COMPARE(tray.iconIndex(), 1);

    // Switched off on the empty picture: the face comes back, so a later hiding never shows nothing.
    ui.FlashingIcon1->trigger();
    QVERIFY(!tray.cycleIcons());
    // Switching flashing off puts the index back to 0.
    QCOMPARE(tray.iconIndex(), 0);
    QCOMPARE(tray.currentIcon().cacheKey(), ui.TrayIcon1->iconList()[0].cacheKey());
    // 600 ms is longer than one 500 ms cycle, so any timer still running would have moved the
    // index by now.
    QTest::qWait(600);
    QCOMPARE(tray.iconIndex(), 0);
}

void TestSettingsStore::withoutTrayMinimiseUsesTheTaskBar()
{
    CyclingTrayIcon::setAvailabilityProvider([] { return false; });
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ui.Minimise->trigger();
    // With no tray, Minimise falls back to an ordinary minimise.
    QVERIFY(form.isMinimized());
    QVERIFY(form.isVisible()); // still on the task bar, where the user can bring it back
    QVERIFY(!ui.TrayIcon1->iconVisible());
}

void TestSettingsStore::folderThatCannotBeMadeKeepsTheProgramOpen()
{
    // A plain file with the folder's name stops the folder from being made.
    QFile blocker(settingsFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TOrvanaForm form(fakes); // reads nothing and says nothing

    const test::OrvanaFormControls ui{form};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    form.show();
    // This changes the stay-on-top setting (on by default), so the failed exit has something to
    // write.
    ui.Stayontop1->trigger();

    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    // With the answer OK, the program stays open after the failed write.
    QVERIFY(!endsTheProgram([&] { ui.FileCLick->trigger(); }));
    const QList<test::QueuedMessageBoxes::Request> boxes = fakes.boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageBoxes::Kind::StandardErrorOrQuit);
    QCOMPARE(boxes[0].text, "Failed to create key " ORVANA_PRODUCT_TITLE ".\n\n" + settingsFile() + ": " +
                                qt_error_string(ENOTDIR) + ".");
    QVERIFY(form.isVisible());
    // The toggle made before the exit still applies, whatever happened to the write.
    QVERIFY(!onTop(form));
    QVERIFY(QFileInfo(settingsFolder()).isFile());
}

void TestSettingsStore::foreignContentIsKeptByteForByte_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Lines that QSettings would not write back as they were.
    QTest::newRow("stray binary bytes") << QByteArrayLiteral("Left=1\n\\\xbb\x00=\x01\n\xff\xfe garbage\n")
                                        << QByteArrayLiteral("[Other]\nkey=\"quoted, kept\"\n");
    QTest::newRow("empty section name") << QByteArrayLiteral("Top=2\n")
                                        << QByteArrayLiteral("[]\nx=1\n[Other]\n; a comment\nk = v\n");
    QTest::newRow("crlf and odd spacing")
        << QByteArrayLiteral("  FI = 0 \r\nname=\"a;b\" ; note\r\n") << QByteArrayLiteral("[Other]\r\ny=2\r\n");
}

void TestSettingsStore::foreignContentIsKeptByteForByte()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    storeRaw(before + after);
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    // A moved window gives the exit a position to write that differs from the stored one.
    form.move(150, 60);
    form.show();
    QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
    QVERIFY(fakes.boxes().takeRequests().isEmpty());

    // Every value as written, read the way the next start reads it.
    const QSettings stored(settingsFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Left").toString(), "150");
    QCOMPARE(stored.value("Top").toString(), "60");
    QCOMPARE(stored.value("FI").toString(), "0");
    QCOMPARE(stored.value("SaveDate").toString(), "");
    QCOMPARE(stored.value("StayOnTop").toString(), "0");
    // And the rest of the file as it was.
    const QByteArray content = test::FileContent(settingsFile());
    // Everything after the program's section stays verbatim at the end of the file.
    QVERIFY(content.endsWith(after));
    for (const QByteArray& line : before.split('\n')) {
        // Only the lines for the program's own keys may change; every other line of the first part
        // must still be in the file.
        if (!line.trimmed().startsWith("Left") && !line.trimmed().startsWith("Top") && !line.trimmed().startsWith("FI"))
            QVERIFY2(content.contains(line), line.constData());
    }
}

void TestSettingsStore::exitRewritesTheFileOnce()
{
    storeRaw("Left=1\nTop=2\nFI=0\nSaveDate=\nStayOnTop=0\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    // Made after the form is built and shown, so only the exit's renames are counted; one rename
    // means that all five values reach the file in a single replacement.
    const RewriteCounter counter;
    QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); })); // the calendar on today: SaveDate twice
    QCOMPARE(counter.rewrites(), 1);
    QCOMPARE(storedLines().value("Left"), QString::number(form.x()));
}

void TestSettingsStore::notARegularFileIsAnUnreadableStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a named pipe") << "link";
}

void TestSettingsStore::notARegularFileIsAnUnreadableStore()
{
    QFETCH(QString, kind);
    QDir().mkpath(settingsFolder());
    const QByteArray path = QFile::encodeName(settingsFile());
    // Three stores that are not regular files: a named pipe, a folder, and a symbolic link to a
    // pipe.
    if (kind == "pipe") {
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(settingsFile()));
    } else {
        QCOMPARE(mkfifo(QFile::encodeName(g_folder + "/pipe").constData(), 0600), 0);
        QVERIFY(QFile::link(g_folder + "/pipe", settingsFile()));
    }
    // A start that waits on the pipe never shows a window: end it rather than hang.
    alarm(60);
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    // Such a store reads as empty, with no message: the default position and today's date.
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    QCOMPARE(form.pos(), QPoint(620, 195));
    QCOMPARE(ui.MCal->Date(), Clock::today());
    form.show();

    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    QVERIFY(!endsTheProgram([&] { ui.FileCLick->trigger(); }));
    alarm(0);
    const QList<test::QueuedMessageBoxes::Request> boxes = fakes.boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    // The exit reports a failure at the first value, Left, and keeps the program open.
    QCOMPARE(boxes[0].text, "Failed to set data for 'Left'\n\n" + settingsFile() + ": Not a regular file.");
    QVERIFY(form.isVisible());
    // The program leaves the special file in place and does not replace it.
    QVERIFY(!QFileInfo(settingsFile()).isFile());
    // Removes whichever of the pipe, the link or the folder this row made, so the next row and
    // init start from nothing.
    QFile::remove(g_folder + "/pipe");
    QFile::remove(settingsFile());
    QDir().rmdir(settingsFile());
}

void TestSettingsStore::linkedFileStaysLinked()
{
    QDir().mkpath(settingsFolder());
    const QString target = g_folder + "/elsewhere.conf";
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nLeft=44\nTop=55\n");
    }
    QVERIFY(QFile::link(target, settingsFile()));
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    // Values are read through the link.
    QCOMPARE(form.pos(), QPoint(44, 55));
    form.move(66, 77);
    ui.FileCLick->trigger();
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    // The exit writes through the link: the link stays, and the target file gets the new values.
    QVERIFY(QFileInfo(settingsFile()).isSymLink());
    QCOMPARE(storedLines().value("Left"), "66");
    QVERIFY(test::FileContent(target).contains("Top=77\n"));
    QFile::remove(settingsFile());
    QFile::remove(target);
}

void TestSettingsStore::controlCharactersOfASavedDateAreShown()
{
    // QSettings' escapes: a NUL and a tab inside the stored text.
    storeRaw("SaveDate=01/03/2024\\0x\\tz\n");
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    const QList<test::QueuedMessageBoxes::Request> boxes = fakes.boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    // The message shows the NUL and the tab as the Unicode control pictures U+2400 and U+2409, so
    // they are visible.
    QCOMPARE(boxes[0].text, QString::fromUtf8("'01/03/2024\u2400x\u2409z' is not a valid date."));
    // The length 14 is given explicitly so the embedded NUL stays in the expected string: ten date
    // characters, then NUL, x, tab and z.
    QCOMPARE(form.moduleState().savedDateText, QString::fromUtf8("01/03/2024\0x\tz", 14));

    ui.FileCLick->trigger(); // on today, and still kept as it was
    // The text is written back with the same escapes it was read with.
    QCOMPARE(storedLines().value("SaveDate"), "01/03/2024\\0x\\tz");
}

void TestSettingsStore::rightToLeftLocaleWritesAndReadsPlainDates()
{
    // Arabic locales mark each separator with a right-to-left mark: "d\u200F/M\u200F/yyyy".
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    storeRaw("SaveDate=1/3/2024\n");
    {
        TOrvanaForm form(fakes);
        const test::OrvanaFormControls ui{form};
        QVERIFY(fakes.boxes().takeRequests().isEmpty());
        // The plain text, without right-to-left marks, still reads day first: 1 March 2024.
        QCOMPARE(ui.MCal->Date(), DateFromCivil(2024, 3, 1));
        form.show();
        const DateValue chosen = DateFromCivil(2024, 2, 28);
        ui.MCal->setDate(chosen);
        QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(chosen)).center());
        ui.FileCLick->trigger();
    }
    // What is written has no right-to-left marks, so it reads back the same way.
    QCOMPARE(storedLines().value("SaveDate"), "28/2/2024");
    TOrvanaForm next(fakes);
    const test::OrvanaFormControls nextUi{next};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    QCOMPARE(nextUi.MCal->Date(), DateFromCivil(2024, 2, 28));
    QLocale::setDefault(QLocale::c());
}

void TestSettingsStore::failureMidwayKeepsEarlierValues()
{
    // A full disk, in small: files of this process may not grow past what the settings file needs for
    // Left, Top and FI, so SaveDate no longer fits.
    storeRaw("Left=1\nTop=2\nZ=" + QByteArray(300, 'z') + "\n");
    const qint64 before = QFileInfo(settingsFile()).size();
    // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
    rlimit small = previous;
    small.rlim_cur = before + 12; // "700" and "300" for "1" and "2", and "FI=0"

    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.move(700, 300);
    form.show();
    const DateValue chosen = Clock::today() - 3;
    ui.MCal->setDate(chosen);
    // A chosen date: a SaveDate that does not fit.
    QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(chosen)).center());
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    // The limit is set just around the exit and restored straight after, so nothing else in the
    // test is cut short.
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool ended = endsTheProgram([&] { ui.FileCLick->trigger(); });
    QVERIFY(setrlimit(RLIMIT_FSIZE, &previous) == 0);

    // Qt saves the file cut short and calls it a success; the read-back catches it.
    QVERIFY(!ended);
    const QList<test::QueuedMessageBoxes::Request> boxes = fakes.boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             "Failed to set data for 'SaveDate'\n\n" + settingsFile() + ": " + qt_error_string(EFBIG) + ".");
    QVERIFY(form.isVisible());
    const QMap<QString, QString> stored = storedLines();
    // Values written before the failure stay in the file, and StayOnTop, after SaveDate, is never
    // reached.
    QCOMPARE(stored.value("Left"), "700");
    QCOMPARE(stored.value("FI"), "0");
    QVERIFY(!stored.contains("StayOnTop"));

    // With room again, the same exit writes all five and ends the program.
    QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
    QCOMPARE(storedLines().value("Top"), "300");
    QCOMPARE(storedLines().value("SaveDate"), form.moduleState().savedDateText);
    QCOMPARE(storedLines().value("StayOnTop"), "0");
}

void TestSettingsStore::unwritableSettingsLetTheUserQuit_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // empty: the settings are written
    // A read-only folder alone does not stop the write: the exit writes Left=300 and ends.
    QTest::newRow("read-only folder, writable file") << "folder" << QString();
    QTest::newRow("read-only file") << "file" << qt_error_string(EACCES);
    QTest::newRow("folder in the file's place") << "in place" << QStringLiteral("Not a regular file");
}

// Settings that cannot be written no longer keep the user in the program: the box names the file and the
// system's reason and offers to quit without saving; OK keeps the program open as before.
void TestSettingsStore::unwritableSettingsLetTheUserQuit()
{
    // chmod does not stop root, so this run hands the check to test::PassesUnprivileged and ends
    // here.
    if (test::RunsAsRoot()) {
        QVERIFY(test::PassesUnprivileged("unwritableSettingsLetTheUserQuit"));
        return;
    }
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    // Exactly the bytes storeRaw writes, for checking that a read-only file is left untouched.
    const QByteArray before = "[General]\nLeft=1\nTop=2\n";
    storeRaw("Left=1\nTop=2\n");
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.move(300, 200);
    form.show();
    const QByteArray folder = QFile::encodeName(settingsFolder());
    const QByteArray file = QFile::encodeName(settingsFile());
    if (fault == "folder") {
        QCOMPARE(chmod(folder.constData(), 0555), 0);
    } else if (fault == "file") {
        QCOMPARE(chmod(file.constData(), 0444), 0);
    } else {
        // The file is replaced by a folder of the same name while the form is open.
        QVERIFY(QFile::remove(settingsFile()));
        QVERIFY(QDir().mkdir(settingsFile()));
    }
    // Runs even if a check fails, so permissions come back and init can wipe the folder; rmdir
    // only does something in the folder row.
    const auto restore = qScopeGuard([&] {
        chmod(folder.constData(), 0755);
        chmod(file.constData(), 0644);
        QDir().rmdir(settingsFile());
    });

    if (reason.isEmpty()) {
        QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
        QVERIFY(fakes.boxes().takeRequests().isEmpty());
        QCOMPARE(storedLines().value("Left"), "300");
        return;
    }
    const QString text = "Failed to set data for 'Left'\n\n" + settingsFile() + ": " + reason + ".";
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    QVERIFY(!endsTheProgram([&] { ui.FileCLick->trigger(); }));
    QList<test::QueuedMessageBoxes::Request> boxes = fakes.boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageBoxes::Kind::StandardErrorOrQuit);
    QCOMPARE(boxes[0].text, text);
    QVERIFY(form.isVisible());

    // The window manager's close asks the same, and the user leaves without saving.
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Quit);
    // Closing the window goes through the same save and the same question; Quit ends the program
    // without saving.
    QVERIFY(endsTheProgram([&] { form.close(); }));
    boxes = fakes.boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, text);
    if (fault == "file")
        QCOMPARE(test::FileContent(settingsFile()), before);
}

void TestSettingsStore::savedDateSurvivesALanguageChange_data()
{
    QTest::addColumn<QString>("writtenUnder");
    QTest::addColumn<QString>("readUnder");
    // Day and month both 12 or less: read swapped, two months off, without a word.
    QTest::newRow("day first to month first") << "en_GB"
                                              << "en_US";
    // German short dates use dots, which do not read as a date under en_US.
    QTest::newRow("dots to slashes, not a date there") << "de_DE"
                                                       << "en_US";
    // Month first, then year first.
    QTest::newRow("month first to year first") << "en_US"
                                               << "sv_SE";
}

// SaveDate stays in the short date format it was written in, for every copy that reads it as designed; this
// program reads it back in that format whatever the user's language is now.
void TestSettingsStore::savedDateSurvivesALanguageChange()
{
    QFETCH(QString, writtenUnder);
    QFETCH(QString, readUnder);
    // Resets the locale to C even if a check fails, so later tests read dates in C.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const DateValue chosen = DateFromCivil(2024, 12, 10);
    QLocale::setDefault(QLocale(writtenUnder));
    {
        TOrvanaForm form(fakes);
        const test::OrvanaFormControls ui{form};
        form.show();
        ui.MCal->setDate(chosen);
        QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(chosen)).center());
        QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
    }
    // SaveDate is written in the format of the language it was chosen under.
    QCOMPARE(storedLines().value("SaveDate"), ShortDateText::write(chosen, QLocale(writtenUnder)));

    QLocale::setDefault(QLocale(readUnder));
    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok); // should a box come, the test goes on to fail
    TOrvanaForm next(fakes);
    const test::OrvanaFormControls ui{next};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    fakes.boxes().clear();
    QCOMPARE(ui.MCal->Date(), chosen);
    // Nothing chosen: written back as read, still in its first format.
    QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
    // After another run under the new language, with nothing chosen, SaveDate still has its first
    // format.
    QCOMPARE(storedLines().value("SaveDate"), ShortDateText::write(chosen, QLocale(writtenUnder)));
}

// A copy that knows nothing of the format kept beside SaveDate (an older one, or another program) rewrites
// SaveDate alone: what it wrote is read as designed, in the current format.
void TestSettingsStore::savedDateRewrittenByAnOlderCopyReadsAsDesigned()
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    const DateValue first = DateFromCivil(2024, 12, 10);
    {
        TOrvanaForm form(fakes);
        const test::OrvanaFormControls ui{form};
        form.show();
        ui.MCal->setDate(first);
        QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(first)).center());
        QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Only the SaveDate text changes, to one an older copy would write under en_US; the rest of
    // the file stays as this program wrote it.
    QByteArray content = test::FileContent(settingsFile());
    content.replace("SaveDate=10/12/2024", "SaveDate=11/9/2024");
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    fakes.boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    TOrvanaForm next(fakes);
    const test::OrvanaFormControls ui{next};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    fakes.boxes().clear();
    // "11/9/2024" read month first under en_US gives 9 November 2024.
    QCOMPARE(ui.MCal->Date(), DateFromCivil(2024, 11, 9));
}

// The section carries the version: after an update this version's is missing, and the settings of the newest
// older version are taken over; that section stays as it was, and so does any newer one.
void TestSettingsStore::anUpdateTakesOverTheSettingsOfTheVersionBefore()
{
    QDir().mkpath(settingsFolder());
    const auto write = [](const QString& version, const QByteArray& content) {
        QFile file(settingsFolder() + "/Orvana v" + version + ".conf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const QByteArray before =
        "[General]\nLeft=111\nTop=222\nFI=1\nSaveDate=" + ShortDateText::write(DateFromCivil(2024, 11, 2)).toUtf8() +
        "\nStayOnTop=1\n";
    // 0.10 is newer than 0.9 by number, though "0.9" sorts after "0.10" as text, so the values
    // taken (111, 222) show that versions are compared as numbers.
    write("0.10", before);
    write("0.9", "[General]\nLeft=9\nTop=9\n");
    // The newer section, 99.0, is not taken over.
    write("99.0", "[General]\nLeft=99\nTop=99\n");

    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    QVERIFY(fakes.boxes().takeRequests().isEmpty());
    QCOMPARE(form.pos(), QPoint(111, 222));
    QVERIFY(ui.FlashingIcon1->isChecked());
    // StayOnTop 1 from the older file gives a normal window and an unchecked mark.
    QVERIFY(!ui.Stayontop1->isChecked());
    QCOMPARE(ui.MCal->Date(), DateFromCivil(2024, 11, 2));

    form.show();
    QVERIFY(endsTheProgram([&] { ui.FileCLick->trigger(); }));
    // The exit writes to this version's own file.
    QCOMPARE(storedLines().value("Left"), "111");
    QCOMPARE(storedLines().value("StayOnTop"), "1");
    // The older version's file stays byte for byte as it was.
    QCOMPARE(test::FileContent(settingsFolder() + "/Orvana v0.10.conf"), before);
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
