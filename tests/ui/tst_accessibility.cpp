/*
 * Qt Test suite for what the program's two main windows offer the keyboard and assistive
 * technology. It covers accessible roles, names and press actions of buttons and pictures, the Tab
 * order and access keys, and the calendar's accessible name, description and parts. It also covers
 * the relations between each result label and its caption. Each test builds its own windows.
 * initTestCase fixes the day with SetToday and sends settings to a temporary folder;
 * cleanupTestCase restores the day. The main window opens the conception window modally, so the
 * tests that trigger it keep a ModalWindowCloser alive to shut it at once and count the openings.
 */
#include "components/Clock.h"
#include "components/DateConversion.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/cdate/TForm1.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/GlyphButton.h"
#include "widgets/MonthCalendar.h"
#include "widgets/SvgPicture.h"

#include <QAccessible>
#include <QLabel>

#include <QtTest>
#include <algorithm>

using namespace orvana;

namespace {

// Returns Qt's accessible interface for an object, or null when there is none. The interface is
// held in Qt's cache, so callers never delete it.
QAccessibleInterface* Face(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The widgets that Tab visits, in order, starting from the focused one, until it comes round again.
QList<QWidget*> TabCycle(QWidget* window)
{
    QList<QWidget*> visited;
    QWidget* start = QApplication::focusWidget();
    // With no focused widget there is nothing to start from, and an empty list is returned.
    if (!start)
        return visited;
    visited.append(start);
    // At most 20 presses bound the walk, so a chain that never returns to its start still ends,
    // with at most 21 widgets listed.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // Stops when the focus comes back to the start, is lost or leaves the window; the start is
        // listed once, at the front.
        if (!now || now == start || now->window() != window)
            break;
        visited.append(now);
    }
    return visited;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase()
    {
        test::SetUpLikeTheProgram();
        test::UseTemporarySettingsFolder();
        // A fixed day, so results that depend on today, such as the Today button's name, are the
        // same on every run.
        test::SetToday(DateFromCivil(2026, 12, 17));
    }
    void cleanupTestCase() { test::ResetToday(); }

    void namesOfButtonsAndPictures_data();
    void namesOfButtonsAndPictures();
    void mainWindowByKeyboard();
    void conceptionWindowByKeyboard();
    void calendarAnnouncesSelectedDate_data();
    void calendarAnnouncesSelectedDate();
    void calendarPartsActAsClicksDo();
    void resultsAreReadWithTheirCaptions_data();
    void resultsAreReadWithTheirCaptions();
};

namespace {

// True when any relation of that kind from face points at other. Pointers can be compared because
// Qt hands out one cached interface per object.
bool Related(QAccessibleInterface* face, QAccessible::Relation relation, QAccessibleInterface* other)
{
    const auto found = face->relations(relation);
    return std::any_of(found.cbegin(), found.cend(), [&](const auto& pair) { return pair.first == other; });
}

} // namespace

void TestAccessibility::namesOfButtonsAndPictures_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    const int button = QAccessible::Button;
    const int graphic = QAccessible::Graphic;
    QTest::newRow("print") << true << "PrintResultsButton" << button << "Print the Results";
    QTest::newRow("conception date") << true << "LMDSpeedButton1" << button << "Conception Date";
    QTest::newRow("back") << false << "LMDSpeedButton1" << button << "Back to the main Program";
    QTest::newRow("stage 1") << false << "Image1" << graphic << "A twinkle in Dad's eye";
    QTest::newRow("stage 2") << false << "Image2" << graphic << "The day it all began";
    QTest::newRow("stage 3") << false << "Image3" << graphic << "In Mum's tummy";
    QTest::newRow("stage 4") << false << "Image4" << graphic << "The first day of the rest of my life";
}

void TestAccessibility::namesOfButtonsAndPictures()
{
    QFETCH(bool, mainWindow);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);

    TOrvanaForm form(fakes);
    TForm1 form1;
    // Both windows are built for every row, so the main window's conception button can be given
    // form1 to open.
    QWidget* window = mainWindow ? static_cast<QWidget*>(&form) : static_cast<QWidget*>(&form1);
    QWidget* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* face = Face(widget);
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Name), name);
    if (role == QAccessible::Button) {
        // The press action is what a screen reader's "activate" does.
        QSignalSpy clicked(qobject_cast<QAbstractButton*>(widget), &QAbstractButton::clicked);
        if (control == "LMDSpeedButton1" && mainWindow) { // the click opens the conception window, closed at once
            form.setForm1(&form1);
            const test::ModalWindowCloser closer;
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(clicked.size(), 1); // pressed as an animated click
            // The closer must have closed exactly form1, showing that the press opened the very
            // window passed to setForm1.
            QCOMPARE(closer.closed(), QList<QPointer<QWidget>>{&form1});
        }
    }
}

void TestAccessibility::mainWindowByKeyboard()
{
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The calendar has the keys at once; Tab reaches both buttons and comes back to it.
    QCOMPARE(QApplication::focusWidget(), ui.MCal);
    const QList<QWidget*> cycle = TabCycle(&form);
    QVERIFY2(cycle.contains(ui.PrintResultsButton) && cycle.contains(ui.LMDSpeedButton1),
             qPrintable(QString::number(cycle.size())));
    // Tab has come all the way round, because TabCycle stops on returning to its start.
    QCOMPARE(QApplication::focusWidget(), ui.MCal);

    // The access key of "&Conception Date", and Space on a focused button; each opens the conception window.
    const test::ModalWindowCloser closer;
    QSignalSpy clicked(ui.LMDSpeedButton1, &QAbstractButton::clicked);
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1); // pressed as an animated click
    ui.LMDSpeedButton1->setFocus();
    QTest::keyClick(ui.LMDSpeedButton1, Qt::Key_Space);
    QCOMPARE(clicked.size(), 2);
    // Each click opened one modal window and the closer shut it, so two are kept; both are the
    // same TForm1 instance, not a new window per click.
    QCOMPARE(closer.closed().size(), 2);
    QVERIFY(qobject_cast<TForm1*>(closer.closed().constFirst()));
    QCOMPARE(closer.closed().constLast(), closer.closed().constFirst());
}

void TestAccessibility::conceptionWindowByKeyboard()
{
    TForm1 form;
    const test::Form1Controls ui{form};
    // Two rounds, each closing the window with a different key. The second round checks that
    // reopening brings the focus back to the calendar even though the button had it at closing.
    for (int round = 0; round < 2; ++round) {
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Every opening starts on the calendar, whatever had the focus when the window last closed.
        QCOMPARE(QApplication::focusWidget(), ui.MCal2);
        const QList<QWidget*> cycle = TabCycle(&form);
        // The conception window's Tab order holds exactly the calendar and the return button, in
        // that order.
        QCOMPARE(cycle, (QList<QWidget*>{ui.MCal2, ui.LMDSpeedButton1}));
        // Tab is pressed on the calendar again, because the cycle left the focus back on it.
        QTest::keyClick(ui.MCal2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ui.LMDSpeedButton1);
        // Space on the return button, and Escape anywhere, close the window.
        if (round == 0)
            QTest::keyClick(ui.LMDSpeedButton1, Qt::Key_Space);
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        QTRY_VERIFY(!form.isVisible());
    }
}

void TestAccessibility::calendarAnnouncesSelectedDate_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<QString>("purpose");
    QTest::newRow("main") << true << "First day of last period";
    QTest::newRow("conception") << false << "Wished birth date";
}

void TestAccessibility::calendarAnnouncesSelectedDate()
{
    QFETCH(bool, mainWindow);
    QFETCH(QString, purpose);

    TOrvanaForm form(fakes);
    TForm1 form1;
    const test::OrvanaFormControls ui{form};
    const test::Form1Controls ui1{form1};
    // calendar->window() picks whichever of the two windows holds it; the other window is built
    // but never shown.
    MonthCalendar* calendar = mainWindow ? ui.MCal : ui1.MCal2;
    QWidget* window = calendar->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    calendar->setDate(DateFromCivil(2010, 5, 19));
    calendar->setFocus();

    // The accessible name is compared with the default QLocale's long date, so the check holds in
    // whatever locale the run uses.
    QAccessibleInterface* face = Face(calendar);
    QVERIFY(face);
    // The name is the chosen day; what the calendar is for is its description.
    QCOMPARE(face->text(QAccessible::Name), QLocale().toString(QDate(2010, 5, 19), QLocale::LongFormat));
    QCOMPARE(face->text(QAccessible::Description), purpose);

    // (The offscreen platform has no accessibility bridge, so the change notification itself cannot be
    // watched here; the name it points the screen reader to can.)
    QTest::keyClick(calendar, Qt::Key_Right);
    // Right moves the selection one day on, from 19 to 20 May 2010; the name follows while the
    // description stays.
    QCOMPARE(face->text(QAccessible::Name), QLocale().toString(QDate(2010, 5, 20), QLocale::LongFormat));
    QCOMPARE(face->text(QAccessible::Description), purpose);
    // The results follow and stay readable next to it.
    if (mainWindow)
        QCOMPARE(Face(ui.ConceptionDateStatic)->text(QAccessible::Name), "03 June 2010");
    else
        QCOMPARE(Face(ui1.con2)->text(QAccessible::Name), "Thursday 27 August 2009");
}

void TestAccessibility::calendarPartsActAsClicksDo()
{
    MonthCalendar calendar;
    // The last date that may be picked is one day after the selected 19 May, so the cell two
    // columns to the right, 21 May in the same week row, lies past it.
    calendar.setMaxDate(DateFromCivil(2010, 5, 20));
    calendar.setDate(DateFromCivil(2010, 5, 19));
    QSignalSpy changes(&calendar, &MonthCalendar::OnDateChange);
    QAccessibleInterface* face = Face(&calendar);
    QVERIFY(face);

    QAccessibleInterface* table = nullptr;
    QMap<QString, QAccessibleInterface*> buttons;
    // Walks the calendar's accessible children and checks that each points back to it as parent at
    // its own index. The table of days is kept, and buttons are keyed by accessible name for the
    // presses below.
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* part = face->child(i);
        QCOMPARE(part->parent(), face);
        QCOMPARE(face->indexOfChild(part), i);
        if (part->role() == QAccessible::Table)
            table = part;
        else if (part->role() == QAccessible::Button)
            buttons.insert(part->text(QAccessible::Name), part);
    }
    QVERIFY(table && table->tableInterface());
    // standaloneMonthName(5) is May in the default locale, in the form a title uses on its own.
    QCOMPARE(table->text(QAccessible::Name), QLocale().standaloneMonthName(5) + " 2010");
    const QList<QAccessibleInterface*> selected = table->tableInterface()->selectedCells();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->text(QAccessible::Name), QLocale().toString(QDate(2010, 5, 19), QLocale::LongFormat));
    QCOMPARE(selected.first()->parent(), table);
    // The selected cell's column header names its weekday; 19 May 2010 is a Wednesday.
    QCOMPARE(selected.first()->tableCellInterface()->columnHeaderCells().first()->text(QAccessible::Name),
             QLocale().dayName(Qt::Wednesday, QLocale::LongFormat));

    // A day past the last date that may be picked is shown disabled and takes no press.
    QAccessibleInterface* beyond = table->tableInterface()->cellAt(
        selected.first()->tableCellInterface()->rowIndex(), selected.first()->tableCellInterface()->columnIndex() + 2);
    QVERIFY(beyond->state().disabled);
    beyond->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(changes.size(), 0);
    // The day already selected, pressed, is picked again, as a click picks it.
    selected.first()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(changes.size(), 1);
    // Previous year keeps the month and day, moving 19 May 2010 to 19 May 2009, and emits one more
    // change.
    buttons.value("Previous year")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(calendar.selectedDate(), QDate(2009, 5, 19));
    QCOMPARE(changes.size(), 2);
    // The Today button's name carries the short date of Clock::today() in the default locale, so
    // the key built here must match it.
    QVERIFY(buttons.contains("Today: " + QLocale().toString(ToQDate(Clock::today()), QLocale::ShortFormat)));
}

void TestAccessibility::resultsAreReadWithTheirCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("spoken");
    // Each row pairs a caption label with the result label it describes and the name a screen
    // reader should speak for the caption; both arrival dates share Label5 as their caption.
    QTest::newRow("conception") << "Label1"
                                << "ConceptionDateStatic"
                                << "When baby was probably conceived";
    QTest::newRow("2nd trimester") << "Label2"
                                   << "SecondTrimesterStatic"
                                   << "Start of 2nd Trimester";
    QTest::newRow("3rd trimester") << "StaticText1"
                                   << "ThirdTrimesterStatic"
                                   << "Start of 3rd Trimester";
    QTest::newRow("arrival from") << "Label5"
                                  << "BetweenDateFromStatic"
                                  << "Most babies will probably arrive between these dates";
    QTest::newRow("arrival to") << "Label5"
                                << "BetweenDateToStatic"
                                << "Most babies will probably arrive between these dates";
    QTest::newRow("pregnant") << "Label6"
                              << "HowManyWeeksStatic"
                              << "How many weeks & days pregnant";
    QTest::newRow("left") << "Label7"
                          << "HowManyWeeksLeftStatic"
                          << "How many weeks & days left";
    QTest::newRow("delivery") << "Label8"
                              << "ExpectedDateStatic"
                              << "Expected DELIVERY DATE";
    QTest::newRow("sign") << "Label9"
                          << "BabySign"
                          << "Your baby's astrological sign will be";
}

void TestAccessibility::resultsAreReadWithTheirCaptions()
{
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QFETCH(QString, spoken);
    TOrvanaForm form(fakes);
    auto* captionLabel = form.findChild<QLabel*>(caption);
    auto* valueLabel = form.findChild<QLabel*>(value);
    QVERIFY(captionLabel && valueLabel);
    QAccessibleInterface* captionFace = Face(captionLabel);
    QAccessibleInterface* valueFace = Face(valueLabel);

    // The relation is checked both ways: the value names its caption as Label, and the caption
    // names the value as Labelled.
    QVERIFY(Related(valueFace, QAccessible::Label, captionFace));
    QVERIFY(Related(captionFace, QAccessible::Labelled, valueFace));
    // The spoken name has no arrow, while the on-screen text, checked below, ends with '>'.
    QCOMPARE(captionFace->text(QAccessible::Name), spoken);
    QCOMPARE(captionFace->role(), QAccessible::StaticText);
    // On the screen the caption keeps its arrow.
    QVERIFY(captionLabel->text().endsWith('>'));
    // The value is read exactly as shown, and it carries a description besides.
    QCOMPARE(valueFace->text(QAccessible::Name), valueLabel->text());
    QVERIFY(!valueFace->text(QAccessible::Description).isEmpty());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
