/*
 * Drives the program's main window through Qt Test and checks the results it shows. Each slot sets
 * "today" on the clock, builds a TOrvanaForm against the shared fake services, and then clicks,
 * presses keys, opens windows or grabs pixels. It compares the result labels, the sounds played
 * and the saved-date state with worked dates. test::OrvanaFormControls finds the form's named
 * controls, so every check reads them by name. initTestCase sets the application up once before
 * any form exists. init empties the fakes' records before each test, and cleanup puts the clock
 * back after it.
 */
#include "OrvanaConfig.h"
#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/MessageBoxes.h"
#include "components/ShortDateText.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/about/TAboutBox.h"
#include "ui/cdate/TForm1.h"
#include "ui/help/THelpForm.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/update/Tform_Message.h"
#include "widgets/MonthCalendar.h"

#include <QAccessible>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace orvana;

namespace {

// Reads the nine result labels in a fixed order, so two snapshots can be compared index by index;
// index 8 is BabySign, the one field clickOnDayUpdatesEveryField lets stay the same.
QStringList resultTexts(const test::OrvanaFormControls& ui)
{
    QStringList texts;
    for (const QLabel* l :
         {ui.ConceptionDateStatic, ui.SecondTrimesterStatic, ui.ThirdTrimesterStatic, ui.BetweenDateFromStatic,
          ui.BetweenDateToStatic, ui.HowManyWeeksStatic, ui.HowManyWeeksLeftStatic, ui.ExpectedDateStatic, ui.BabySign})
        texts << l->text();
    return texts;
}

void activate(QWidget& window)
{
    // Showing alone is not enough for the tests that depend on activation, such as the 'D' day
    // sound, so this asks for activation and waits until the platform reports the window active.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class TestOrvanaForm : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase()
    {
        // Runs once, before the first form of any test is built, so every form reads its settings
        // from the temporary folder.
        test::SetUpLikeTheProgram();
        test::UseTemporarySettingsFolder();
    }
    void init()
    {
        // The fakes live as long as the test object; clearing their sounds and queued boxes lets
        // each test compare played() and takeRequests() from empty.
        fakes.clearPlayed();
        fakes.boxes().clear();
    }
    // Some tests install a today provider that captures a local by reference; resetting after each
    // test stops the next one from calling a lambda whose local is gone.
    void cleanup() { test::ResetToday(); }

    void firstRunShowsTodayWithoutThenWithSign();
    void clickOnDayUpdatesEveryField();
    void clickOnSelectedDayRecomputes();
    void dDayPlaysOnActivationAndOnClick();
    void closingModalWindowDoesNotRecompute();
    void designShowsCaptionsAndLimits();
    void designedColoursAndBevels_data();
    void designedColoursAndBevels();
    void designedFontsAndTextColours();
    void resultsReachScreenReaders();
    void otherWindowsMadeOnFirstOpening();
};

void TestOrvanaForm::firstRunShowsTodayWithoutThenWithSign()
{
    // The calendar opens on today, so today is taken as the first day of the last period: 0 weeks,
    // conception 14 days on (31 December 2026), and the expected date 280 days on (23 September
    // 2027).
    const DateValue today = DateFromCivil(2026, 12, 17);
    test::SetToday(today);
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    QCOMPARE(ui.MCal->Date(), today);
    QCOMPARE(ui.HowManyWeeksStatic->text(), " 0 weeks and 0 Days");
    QCOMPARE(ui.HowManyWeeksLeftStatic->text(), "40 weeks and 0 days to 'D' day");
    QCOMPARE(ui.ConceptionDateStatic->text(), "31 December 2026");
    QCOMPARE(ui.ExpectedDateStatic->text(), "Thursday 23 September 2027");
    QVERIFY(ui.BabySign->text().isEmpty());
    // Nothing has been chosen or read yet, so there is no saved date text.
    QVERIFY(form.moduleState().savedDateText.isEmpty());
    for (const QWidget* label : {static_cast<QWidget*>(ui.Label1), static_cast<QWidget*>(ui.Label9)})
        QVERIFY(!label->isHidden());

    // Shown, and not activated yet (perhaps never): the sign comes with the window.
    form.show();
    // On the offscreen platform, show does not activate the window, so the next comparison proves
    // the sign arrives with showing and not with activation.
    QVERIFY(!form.isActiveWindow());
    QCOMPARE(ui.BabySign->text(), "Libra");
    activate(form);
    QCOMPARE(ui.BabySign->text(), "Libra");
    QVERIFY(form.moduleState().savedDateText.isEmpty()); // a date set by the program is not the user's choice
}

void TestOrvanaForm::clickOnDayUpdatesEveryField()
{
    // With today 10 July 2024 and a last period on 1 June, the gap is 39 days: 5 weeks and 4 days
    // gone, and 280 - 39 = 241 days, which is 34 weeks and 3 days, left.
    test::SetToday(DateFromCivil(2024, 7, 10));
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    activate(form);
    const QStringList before = resultTexts(ui);

    // Page Up to June, then pick 1 June 2024: 39 days before today.
    QTest::keyClick(ui.MCal, Qt::Key_PageUp);
    // The day PageUp lands on depends on the start; setting 10 June gives the arrow keys a known
    // starting day.
    ui.MCal->setDate(DateFromCivil(2024, 6, 10));
    QTest::keyClick(ui.MCal, Qt::Key_Up); // a week back: 3 June
    QTest::keyClick(ui.MCal, Qt::Key_Left);
    QTest::keyClick(ui.MCal, Qt::Key_Left); // 1 June
    QCOMPARE(ui.MCal->Date(), DateFromCivil(2024, 6, 1));

    const QStringList after = resultTexts(ui);
    // Each date is 1 June plus a fixed count: +14 conception, +84 second trimester, +196 third
    // trimester, +259 and +294 for the arrival window, and +280 for the expected date.
    QCOMPARE(after, (QStringList{"15 June 2024", "24 August 2024", "14 December 2024", "15 February 2025",
                                 "22 March 2025", " 5 weeks and 4 Days", "34 weeks and 3 days to 'D' day",
                                 "Saturday 08 March 2025", "Pisces"}));
    for (int i = 0; i < after.size(); ++i)
        QVERIFY2(after[i] != before[i] || i == 8, qPrintable(after[i]));
    // Unlike a date set by the program, a day picked by the user is recorded, in ShortDateText
    // form.
    QCOMPARE(form.moduleState().savedDateText, ShortDateText::write(DateFromCivil(2024, 6, 1)));
}

void TestOrvanaForm::clickOnSelectedDayRecomputes()
{
    DateValue today = DateFromCivil(2025, 3, 3);
    // The provider reads a local by reference, so the test can move today forward without building
    // a new form.
    Clock::setTodayProvider([&today] { return today; });
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    activate(form);
    QCOMPARE(ui.HowManyWeeksStatic->text(), " 0 weeks and 0 Days");

    today += 9; // midnight passed nine times; nothing recomputes on its own
    QCOMPARE(ui.HowManyWeeksStatic->text(), " 0 weeks and 0 Days");
    // The centre of the selected day's cell, so the click falls on the day that is already chosen.
    const QPoint cell = ui.MCal->dayRect(ToQDate(ui.MCal->Date())).center();
    QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, cell);
    QCOMPARE(ui.MCal->Date(), DateFromCivil(2025, 3, 3));
    // The date stays 3 March, but against a today of 12 March the gap is 9 days, which is 1 week
    // and 2 days.
    QCOMPARE(ui.HowManyWeeksStatic->text(), " 1 weeks and 2 Days");
}

void TestOrvanaForm::dDayPlaysOnActivationAndOnClick()
{
    const DateValue lmp = DateFromCivil(2025, 1, 6);
    // Today is exactly 280 days after the last period, so today is the expected date.
    test::SetToday(lmp + 280);
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    QVERIFY(fakes.played().isEmpty());
    ui.MCal->setDate(lmp); // as a saved date would
    // The sign that comes with the window brings no sound of its own; the activation does.
    form.show();
    QVERIFY(!form.isActiveWindow());
    QVERIFY(fakes.played().isEmpty());
    activate(form);
    QCOMPARE(ui.HowManyWeeksLeftStatic->text(), "Today is 'D' Day.....");
    QCOMPARE(fakes.played(), QStringList{"sound1"});

    // Clicking the day that is already selected recomputes, and the 'D' day sound plays once more.
    QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(lmp)).center());
    QCOMPARE(fakes.played(), (QStringList{"sound1", "sound1"}));

    QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(lmp + 1)).center());
    // At lmp + 1 only 279 days remain, so the message changes and no further sound plays.
    QCOMPARE(ui.HowManyWeeksLeftStatic->text(), "0 weeks and 1 days to 'D' day");
    QCOMPARE(fakes.played().size(), 2);
}

void TestOrvanaForm::closingModalWindowDoesNotRecompute()
{
    DateValue today = DateFromCivil(2025, 5, 5);
    Clock::setTodayProvider([&today] { return today; });
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    activate(form);
    const QStringList before = resultTexts(ui);

    // Three days pass while the modal box is open; only a user's date change may pick them up.
    today += 3;
    QMessageBox box(QMessageBox::Information, "modal", "text", QMessageBox::Ok, &form);
    // The zero-delay timer fires inside box.exec()'s own event loop, and accepts the box once it
    // is active, so exec returns without a user.
    QTimer::singleShot(0, &box, [&box] {
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.accept();
    });
    box.exec();
    // The focus comes back to the main window, as a desktop's window manager gives it back; the offscreen
    // platform leaves that to the program.
    form.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), form.windowHandle());
    // Getting the focus back after a modal window must leave every result as it was, although
    // today has moved.
    QCOMPARE(resultTexts(ui), before);

    // The user's next date change brings everything up to date.
    QTest::keyClick(ui.MCal, Qt::Key_Right);
    QTest::keyClick(ui.MCal, Qt::Key_Left);
    QCOMPARE(ui.HowManyWeeksStatic->text(), " 0 weeks and 3 Days");
}

void TestOrvanaForm::designShowsCaptionsAndLimits()
{
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    // The central widget's size, the panel rectangles and the captions are fixed design values;
    // the window title starts with the product title and an em dash.
    QCOMPARE(form.centralWidget()->size(), QSize(512, 546));
    QVERIFY(form.windowTitle().startsWith(ORVANA_PRODUCT_TITLE " — "));
    // No minimise or maximise box; the close function stays, so that every window manager's close key (KWin's
    // Alt+F4 too) ends the program as the exit command does.
    QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(ui.Label6->text(), "How many weeks & days pregnant ->");
    QCOMPARE(ui.PrintResultsButton->text(), "&Print the Results");
    QCOMPARE(ui.LMDSpeedButton1->text(), "&Conception Date");
    QCOMPARE(ui.Panel1->text(), "Click on First Day Of Last Period");
    QCOMPARE(ui.ExpectedDatePanel->geometry(), QRect(247, 477, 255, 20));
    QCOMPARE(ui.MCal->geometry(), QRect(248, 32, 255, 206));

    // The last day of the arrival window must remain a date: 31 December 9999 - 294 days.
    ui.MCal->setDate(kMaxDateValue);
    QCOMPARE(ui.MCal->Date(), kMaxDateValue - 294);
    QTest::keyClick(ui.MCal, Qt::Key_Left);
    QTest::keyClick(ui.MCal, Qt::Key_Right);
    QTest::keyClick(ui.MCal, Qt::Key_Right);
    QCOMPARE(ui.MCal->Date(), kMaxDateValue - 294);
    QCOMPARE(ui.BetweenDateToStatic->text(), "31 December 9999");
}

void TestOrvanaForm::designedColoursAndBevels_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QPoint>("at"); // from the widget's top left; negative counts from its bottom right
    QTest::addColumn<QColor>("expected");

    // Grey and white draw the bevels; resultGreen fills the result fields.
    const QColor dark(160, 160, 160), light(255, 255, 255), resultGreen(192, 220, 192);
    // A sunken bevel's top and left edges run the whole length, corners included; the raised one is its mirror.
    QTest::newRow("sunken top left") << "ConceptionDatePanel" << QPoint(0, 0) << dark;
    QTest::newRow("sunken top right") << "ConceptionDatePanel" << QPoint(-1, 0) << dark;
    QTest::newRow("sunken bottom left") << "ConceptionDatePanel" << QPoint(0, -1) << dark;
    QTest::newRow("sunken bottom right") << "ConceptionDatePanel" << QPoint(-1, -1) << light;
    QTest::newRow("sunken right edge") << "ConceptionDatePanel" << QPoint(-1, 5) << light;
    QTest::newRow("result field") << "ConceptionDatePanel" << QPoint(3, 3) << resultGreen;
    QTest::newRow("raised top right") << "Panel2" << QPoint(-1, 0) << light;
    QTest::newRow("raised bottom left") << "Panel2" << QPoint(0, -1) << light;
    QTest::newRow("raised bottom right") << "Panel2" << QPoint(-1, -1) << dark;
    QTest::newRow("inner bevel inside the raised one") << "Panel2" << QPoint(1, 1) << dark;
    QTest::newRow("green round the buttons") << "Panel2" << QPoint(5, 5) << QColor(0, 128, 0);
    QTest::newRow("black delivery date field") << "ExpectedDatePanel" << QPoint(3, 3) << QColor(0, 0, 0);
    QTest::newRow("window background") << "centralwidget" << QPoint(2, -2) << QColor(166, 202, 240);
    QTest::newRow("calendar heading background") << "Panel1" << QPoint(3, 3) << QColor(240, 240, 240);
}

void TestOrvanaForm::designedColoursAndBevels()
{
    QFETCH(QString, widget);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);

    TOrvanaForm form(fakes);
    const QWidget* part = form.findChild<QWidget*>(widget);
    QVERIFY(part);
    // Negative offsets wrap around: for a width of 255, x = -1 gives (-1 + 255) % 255 = 254, the
    // last column, while 0 to 254 stay as they are.
    const QPoint inPart((at.x() + part->width()) % part->width(), (at.y() + part->height()) % part->height());
    // The whole form is rendered, so the point is mapped from the part to form coordinates before
    // its pixel is read.
    const QImage image = form.grab().toImage();
    QCOMPARE(image.pixelColor(part->mapTo(&form, inPart)), expected);
}

void TestOrvanaForm::designedFontsAndTextColours()
{
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    // A widget matches only if its family, pixel size, boldness and WindowText colour all match at
    // once.
    const auto designed = [](const QWidget* widget, int pixels, bool bold, const QColor& colour) {
        return widget->font().family() == QLatin1String("MS Sans Serif") && widget->font().pixelSize() == pixels &&
               widget->font().bold() == bold && widget->palette().color(QPalette::WindowText) == colour;
    };
    QVERIFY(designed(ui.Label6, 13, false, Qt::black));
    QVERIFY(designed(ui.Label8, 13, true, Qt::red));
    QVERIFY(designed(ui.Panel1, 11, true, Qt::red));
    QVERIFY(designed(ui.ExpectedDateStatic, 13, true, Qt::yellow));
    QVERIFY(designed(ui.BabySign, 16, true, Qt::red));
    QCOMPARE(ui.PrintResultsButton->font().pixelSize(), 13);
    QVERIFY(ui.PrintResultsButton->font().bold());
}

void TestOrvanaForm::resultsReachScreenReaders()
{
    test::SetToday(DateFromCivil(2026, 12, 17));
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    activate(form);
    // Screen readers get the sign's name and a non-empty description from the accessibility
    // interface.
    QAccessibleInterface* sign = QAccessible::queryAccessibleInterface(ui.BabySign);
    QVERIFY(sign);
    QCOMPARE(sign->text(QAccessible::Name), "Libra");
    QVERIFY(!sign->text(QAccessible::Description).isEmpty());
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(ui.Label8);
    // Read without the arrow, which stays on the screen.
    QCOMPARE(caption->text(QAccessible::Name), "Expected DELIVERY DATE");
    QCOMPARE(ui.Label8->text(), "Expected DELIVERY DATE ->");
}

void TestOrvanaForm::otherWindowsMadeOnFirstOpening()
{
    DateValue today = DateFromCivil(2026, 12, 17);
    Clock::setTodayProvider([&today] { return today; });
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    activate(form);
    // Only the main window is made at start.
    QCOMPARE(form.findChildren<QDialog*>().size(), 0);
    QCOMPARE(form.findChildren<Tform_Message*>().size(), 0);

    today += 1; // past midnight before the first opening
    // While it lives, every modal window that opens is closed and recorded, in order, in closed().
    const test::ModalWindowCloser closer;
    // The same button twice, with help and about in between, gives four modal openings; the first
    // and the last should be one TForm1.
    ui.LMDSpeedButton1->click();
    ui.Help3->trigger();
    ui.About3->trigger();
    ui.LMDSpeedButton1->click();
    QCOMPARE(closer.closed().size(), 4);
    auto* form1 = qobject_cast<TForm1*>(closer.closed().at(0));
    QVERIFY(qobject_cast<THelpForm*>(closer.closed().at(1)));
    QVERIFY(qobject_cast<TAboutBox*>(closer.closed().at(2)));
    // Across the four openings, exactly one sound plays.
    QCOMPARE(fakes.played(), QStringList{"sound2"});
    // Opened again, the same window comes back with its state; it opened on the day the program started.
    QVERIFY(form1);
    QCOMPARE(closer.closed().at(3), form1);
    // Today has moved to 18 December, yet the window still shows the 17th.
    QCOMPARE(test::Form1Controls{*form1}.MCal2->Date(), DateFromCivil(2026, 12, 17));
    // Each closed window stays alive but hidden, shares the form's top-left corner, and is
    // transient for the main window.
    for (const QPointer<QWidget>& window : closer.closed()) {
        QVERIFY(window && window->isHidden());
        QCOMPARE(window->frameGeometry().topLeft(), form.frameGeometry().topLeft());
        QCOMPARE(window->windowHandle()->transientParent(), form.windowHandle());
    }
}

QTEST_MAIN(TestOrvanaForm)
#include "tst_orvanaform.moc"
