#include "components/Clock.h"
#include "components/DateConversion.h"
#include "widgets/MonthCalendar.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <set>
#include <utility>

using namespace orvana;
using Part = MonthCalendar::Part;

namespace {

const QDate kToday(2010, 3, 10); // a Wednesday

struct CalendarWindow {
    std::unique_ptr<MonthCalendar> calendar;
    std::unique_ptr<QSignalSpy> spy;
};

// A calendar shown as the main window shows it: 255 x 206, cells 35 x 20, with the today line.
CalendarWindow showCalendar(QDate date, QDate min = {}, QDate max = {}, QSize size = {255, 206}, QSize cell = {35, 20},
                            bool todayLine = true)
{
    CalendarWindow w;
    w.calendar = std::make_unique<MonthCalendar>();
    w.calendar->setCellSize(cell);
    w.calendar->setShowTodayLine(todayLine);
    if (min.isValid())
        w.calendar->setMinimumDate(min);
    if (max.isValid())
        w.calendar->setMaximumDate(max);
    w.calendar->setSelectedDate(date);
    w.calendar->resize(size);
    w.calendar->show();
    w.calendar->activateWindow();
    w.calendar->setFocus();
    if (!QTest::qWaitForWindowExposed(w.calendar.get()))
        qWarning("calendar window not exposed");
    w.spy = std::make_unique<QSignalSpy>(w.calendar.get(), &MonthCalendar::OnDateChange);
    return w;
}

QColor pixel(MonthCalendar& calendar, QPoint at)
{
    return calendar.grab().toImage().pixelColor(at);
}

// The selected day is the one drawn on the selected colour; sample inside the cell, clear of the digits.
bool drawnSelected(MonthCalendar& calendar, QDate day)
{
    const QRect cell = calendar.dayRect(day);
    return !cell.isEmpty() && pixel(calendar, cell.topLeft() + QPoint(3, 3)) == calendar.selectedColor();
}

void verifyOneChange(const QSignalSpy& spy, QDate oldDate, QDate newDate)
{
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), ToDateValue(oldDate));
    QCOMPARE(spy.at(0).at(1).toDouble(), ToDateValue(newDate));
}

} // namespace

class TestMonthCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void setDateRaisesNoSignal();
    void designerProperties_data();
    void designerProperties();
    void layoutFits_data();
    void layoutFits();
    void firstDayOfWeekFromLocale_data();
    void firstDayOfWeekFromLocale();
    void keys_data();
    void keys();
    void dayClicks_data();
    void dayClicks();
    void todayLine();
    void monthList_data();
    void monthList();
    void yearSpinner_data();
    void yearSpinner();
    void holdingYearArrowRepeats();
    void ownColoursOverDarkPalette();
    void announcesSelectedDate();
};

void TestMonthCalendar::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    Clock::setTodayProvider([] { return ToDateValue(kToday); });
}

void TestMonthCalendar::cleanupTestCase()
{
    Clock::setTodayProvider({});
}

void TestMonthCalendar::setDateRaisesNoSignal()
{
    auto w = showCalendar(QDate(2010, 5, 19), {}, QDate(2020, 12, 31));
    MonthCalendar& cal = *w.calendar;

    cal.setDate(38491); // 19 May 2005
    QCOMPARE(cal.Date(), 38491.0);
    QCOMPARE(cal.selectedDate(), QDate(2005, 5, 19));
    QVERIFY(drawnSelected(cal, QDate(2005, 5, 19)));

    cal.setDate(ToDateValue(QDate(2030, 1, 1)) + 0.75);
    QCOMPARE(cal.selectedDate(), QDate(2020, 12, 31));

    cal.setMinDate(ToDateValue(QDate(2021, 6, 1)));
    QCOMPARE(cal.selectedDate(), QDate(2021, 6, 1));
    QCOMPARE(cal.maximumDate(), QDate(2021, 6, 1));

    QCOMPARE(w.spy->count(), 0);
}

void TestMonthCalendar::designerProperties_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("otherValue");
    const auto row = [](const char* name, const QVariant& def, const QVariant& other) {
        QTest::newRow(name) << QByteArray(name) << def << other;
    };
    row("cellSize", QSize(35, 20), QSize(35, 18));
    row("showTodayLine", true, false);
    row("showTodayCircle", true, false);
    row("todayCaption", QStringLiteral("Today: "), QStringLiteral("Heute: "));
    row("titleColor", QColor(0, 0, 128), QColor(1, 2, 3));
    row("titleTextColor", QColor(Qt::white), QColor(1, 2, 3));
    row("backgroundColor", QColor(255, 255, 225), QColor(1, 2, 3));
    row("dayTextColor", QColor(Qt::black), QColor(1, 2, 3));
    row("todayCircleColor", QColor(Qt::red), QColor(1, 2, 3));
    row("sundayColor", QColor(Qt::red), QColor(1, 2, 3));
    row("saturdayColor", QColor(Qt::red), QColor(1, 2, 3));
    row("holidayColor", QColor(Qt::red), QColor(1, 2, 3));
    row("selectedColor", QColor(0, 128, 0), QColor(1, 2, 3));
    row("selectedTextColor", QColor(Qt::white), QColor(1, 2, 3));
    row("otherMonthColor", QColor(192, 192, 192), QColor(1, 2, 3));
    row("minimumDate", QDate(1, 1, 1), QDate(2000, 1, 1));
    row("maximumDate", QDate(9999, 12, 31), QDate(2099, 12, 31));
    row("selectedDate", kToday, QDate(2005, 5, 19));
}

void TestMonthCalendar::designerProperties()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, otherValue);
    MonthCalendar cal;
    QCOMPARE(cal.property(name), defaultValue);
    QVERIFY(cal.setProperty(name, otherValue));
    QCOMPARE(cal.property(name), otherValue);
}

void TestMonthCalendar::layoutFits_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<bool>("todayLine");
    QTest::newRow("main window") << QSize(255, 206) << QSize(35, 20) << true;
    QTest::newRow("conception window") << QSize(255, 168) << QSize(35, 18) << false;
}

void TestMonthCalendar::layoutFits()
{
    QFETCH(QSize, size);
    QFETCH(QSize, cell);
    QFETCH(bool, todayLine);
    // September 2012 has 30 days starting on a Saturday: the month that needs all six weeks.
    const QDate selected(2012, 9, 29);
    auto w = showCalendar(selected, {}, {}, size, cell, todayLine);
    MonthCalendar& cal = *w.calendar;

    QCOMPARE(cal.sizeHint().width(), 7 * cell.width());
    QVERIFY(cal.sizeHint().height() <= size.height());

    const QRect month = cal.partRect(Part::MonthName);
    const QRect year = cal.partRect(Part::Year);
    QVERIFY(month.right() < year.left());
    QVERIFY(year.right() < cal.partRect(Part::YearUp).left());
    QCOMPARE(cal.partRect(Part::YearUp).left(), cal.partRect(Part::YearDown).left());
    QVERIFY(cal.partRect(Part::YearUp).bottom() < cal.partRect(Part::YearDown).top());
    for (const Part part : {Part::MonthName, Part::Year, Part::YearUp, Part::YearDown})
        QVERIFY(cal.rect().contains(cal.partRect(part)));

    // 42 distinct cells of the cell size, below the title and a header row, inside the widget.
    std::set<std::pair<int, int>> corners;
    int lowest = 0;
    for (QDate d = selected.addDays(-60); d <= selected.addDays(60); d = d.addDays(1)) {
        const QRect r = cal.dayRect(d);
        if (r.isEmpty())
            continue;
        QCOMPARE(r.size(), cell);
        QVERIFY(cal.rect().contains(r));
        QVERIFY(r.top() >= month.bottom() + cell.height());
        corners.insert({r.left(), r.top()});
        lowest = std::max(lowest, r.bottom());
    }
    QCOMPARE(corners.size(), std::size_t(42));
    QVERIFY(!cal.dayRect(QDate(2012, 9, 1)).isEmpty());
    QVERIFY(!cal.dayRect(QDate(2012, 9, 30)).isEmpty());

    const QRect today = cal.partRect(Part::TodayLine);
    QCOMPARE(today.isEmpty(), !todayLine);
    if (todayLine) {
        QVERIFY(today.top() > lowest);
        QVERIFY(cal.rect().contains(today));
    }
}

void TestMonthCalendar::firstDayOfWeekFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("firstColumnWeekday");
    QTest::newRow("en_GB starts on Monday") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 1;
    QTest::newRow("en_US starts on Sunday") << QLocale(QLocale::English, QLocale::UnitedStates) << 7;
}

void TestMonthCalendar::firstDayOfWeekFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(int, firstColumnWeekday);
    const QLocale saved;
    QLocale::setDefault(locale);
    auto w = showCalendar(QDate(2010, 5, 19));
    QLocale::setDefault(saved);

    int leftmost = INT_MAX;
    for (int i = 0; i < 7; ++i)
        leftmost = std::min(leftmost, w.calendar->dayRect(QDate(2010, 5, 10 + i)).left());
    QDate first(2010, 5, 10);
    while (first.dayOfWeek() != firstColumnWeekday)
        first = first.addDays(1);
    QCOMPARE(w.calendar->dayRect(first).left(), leftmost);
    // A click near the left edge of that column selects that day.
    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {}, QPoint(leftmost + 3, w.calendar->dayRect(first).top() + 3));
    QCOMPARE(w.calendar->selectedDate(), first);
}

void TestMonthCalendar::keys_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("notified");

    const QDate may19(2010, 5, 19);
    const QDate none;
    QTest::newRow("Left: a day back") << may19 << int(Qt::Key_Left) << false << none << none << QDate(2010, 5, 18)
                                      << true;
    QTest::newRow("Right into next month")
        << QDate(2010, 5, 31) << int(Qt::Key_Right) << false << none << none << QDate(2010, 6, 1) << true;
    QTest::newRow("Up: a week back") << may19 << int(Qt::Key_Up) << false << none << none << QDate(2010, 5, 12) << true;
    QTest::newRow("Down into next year") << QDate(2010, 12, 29) << int(Qt::Key_Down) << false << none << none
                                         << QDate(2011, 1, 5) << true;
    QTest::newRow("Page Up: a month back")
        << may19 << int(Qt::Key_PageUp) << false << none << none << QDate(2010, 4, 19) << true;
    QTest::newRow("Page Down from 31 January")
        << QDate(2010, 1, 31) << int(Qt::Key_PageDown) << false << none << none << QDate(2010, 2, 28) << true;
    QTest::newRow("Page Down into a leap February")
        << QDate(2012, 1, 31) << int(Qt::Key_PageDown) << false << none << none << QDate(2012, 2, 29) << true;
    QTest::newRow("Ctrl+Page Up: a year back")
        << may19 << int(Qt::Key_PageUp) << true << none << none << QDate(2009, 5, 19) << true;
    QTest::newRow("Ctrl+Page Down from a leap day")
        << QDate(2012, 2, 29) << int(Qt::Key_PageDown) << true << none << none << QDate(2013, 2, 28) << true;
    QTest::newRow("Space: today") << may19 << int(Qt::Key_Space) << false << none << none << kToday << true;
    QTest::newRow("Space on today still notifies")
        << kToday << int(Qt::Key_Space) << false << none << none << kToday << true;
    QTest::newRow("Space with today below the minimum")
        << may19 << int(Qt::Key_Space) << false << QDate(2010, 4, 1) << none << QDate(2010, 4, 1) << true;
    QTest::newRow("Right on the maximum stays")
        << may19 << int(Qt::Key_Right) << false << none << may19 << may19 << false;
    QTest::newRow("Left on the minimum stays")
        << may19 << int(Qt::Key_Left) << false << may19 << none << may19 << false;
    QTest::newRow("Down stops at the maximum")
        << may19 << int(Qt::Key_Down) << false << none << QDate(2010, 5, 22) << QDate(2010, 5, 22) << true;
    QTest::newRow("Page Up stops at the minimum")
        << may19 << int(Qt::Key_PageUp) << false << QDate(2010, 5, 1) << none << QDate(2010, 5, 1) << true;
    QTest::newRow("Ctrl+Page Down stops at the maximum")
        << may19 << int(Qt::Key_PageDown) << true << none << QDate(2010, 12, 31) << QDate(2010, 12, 31) << true;
    QTest::newRow("Left on 1 January of year 1")
        << QDate(1, 1, 1) << int(Qt::Key_Left) << false << none << none << QDate(1, 1, 1) << false;
    QTest::newRow("Ctrl+Page Down in 9999")
        << QDate(9999, 6, 1) << int(Qt::Key_PageDown) << true << none << none << QDate(9999, 12, 31) << true;
    QTest::newRow("other keys do nothing") << may19 << int(Qt::Key_A) << false << none << none << may19 << false;
}

void TestMonthCalendar::keys()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(QDate, expected);
    QFETCH(bool, notified);
    auto w = showCalendar(start, min, max);
    QTRY_COMPARE(QApplication::focusWidget(), w.calendar.get());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);

    QCOMPARE(w.calendar->selectedDate(), expected);
    if (notified)
        verifyOneChange(*w.spy, start, expected);
    else
        QCOMPARE(w.spy->count(), 0);
    QVERIFY(drawnSelected(*w.calendar, expected));
}

void TestMonthCalendar::dayClicks_data()
{
    QTest::addColumn<QDate>("clicked");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("notified");
    // The calendar starts on Wednesday 19 May 2010; May 2010 begins on a Saturday, so the grid
    // (weeks from Monday) runs from 26 April to 6 June.
    const QDate may19(2010, 5, 19);
    QTest::newRow("another day") << QDate(2010, 5, 3) << QDate() << QDate() << QDate(2010, 5, 3) << true;
    QTest::newRow("the selected day") << may19 << QDate() << QDate() << may19 << true;
    QTest::newRow("first shown day, of April")
        << QDate(2010, 4, 26) << QDate() << QDate() << QDate(2010, 4, 26) << true;
    QTest::newRow("last shown day, of June") << QDate(2010, 6, 6) << QDate() << QDate() << QDate(2010, 6, 6) << true;
    QTest::newRow("the earliest allowed day")
        << QDate(2010, 5, 10) << QDate(2010, 5, 10) << QDate() << QDate(2010, 5, 10) << true;
    QTest::newRow("the latest allowed day")
        << QDate(2010, 5, 20) << QDate() << QDate(2010, 5, 20) << QDate(2010, 5, 20) << true;
    QTest::newRow("a day beyond the maximum") << QDate(2010, 5, 25) << QDate() << QDate(2010, 5, 20) << may19 << false;
}

void TestMonthCalendar::dayClicks()
{
    QFETCH(QDate, clicked);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(QDate, expected);
    QFETCH(bool, notified);
    const QDate start(2010, 5, 19);
    auto w = showCalendar(start, min, max);
    const QRect cell = w.calendar->dayRect(clicked);
    QVERIFY(!cell.isEmpty());

    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(w.calendar->selectedDate(), expected);
    if (notified)
        verifyOneChange(*w.spy, start, expected);
    else
        QCOMPARE(w.spy->count(), 0);
    QVERIFY(drawnSelected(*w.calendar, expected));
}

void TestMonthCalendar::todayLine()
{
    auto w = showCalendar(QDate(2010, 5, 19));
    const QRect line = w.calendar->partRect(Part::TodayLine);
    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {}, line.center());
    verifyOneChange(*w.spy, QDate(2010, 5, 19), kToday);
    QVERIFY(drawnSelected(*w.calendar, kToday));

    w.spy->clear();
    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {}, line.center());
    verifyOneChange(*w.spy, kToday, kToday);

    // Without the line the same spot is blank space and does nothing.
    w.calendar->setSelectedDate(QDate(2010, 5, 19));
    w.calendar->setShowTodayLine(false);
    w.spy->clear();
    QVERIFY(w.calendar->partRect(Part::TodayLine).isEmpty());
    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {}, QPoint(line.center().x(), w.calendar->height() - 2));
    QCOMPARE(w.spy->count(), 0);
    QCOMPARE(w.calendar->selectedDate(), QDate(2010, 5, 19));
}

void TestMonthCalendar::monthList_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("notified");
    QTest::newRow("February from 31 March") << QDate(2010, 3, 31) << QDate() << 2 << QDate(2010, 2, 28) << true;
    QTest::newRow("December") << QDate(2010, 3, 31) << QDate() << 12 << QDate(2010, 12, 31) << true;
    QTest::newRow("the shown month") << QDate(2010, 3, 31) << QDate() << 3 << QDate(2010, 3, 31) << false;
    QTest::newRow("month reaching past the maximum")
        << QDate(2010, 3, 31) << QDate(2010, 6, 10) << 6 << QDate(2010, 6, 10) << true;
    QTest::newRow("month wholly past the maximum")
        << QDate(2010, 3, 31) << QDate(2010, 6, 10) << 7 << QDate(2010, 3, 31) << false;
}

void TestMonthCalendar::monthList()
{
    QFETCH(QDate, start);
    QFETCH(QDate, max);
    QFETCH(int, month);
    QFETCH(QDate, expected);
    QFETCH(bool, notified);
    auto w = showCalendar(start, {}, max);

    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {}, w.calendar->partRect(Part::MonthName).center());
    auto* menu = w.calendar->findChild<QMenu*>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 12);
    QCOMPARE(actions.at(start.month() - 1)->isChecked(), true);
    QAction* chosen = actions.at(month - 1);
    QCOMPARE(chosen->text(), QLocale().standaloneMonthName(month));

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());

    QCOMPARE(w.calendar->selectedDate(), expected);
    if (notified)
        verifyOneChange(*w.spy, start, expected);
    else
        QCOMPARE(w.spy->count(), 0);
    menu->close();
}

void TestMonthCalendar::yearSpinner_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("notified");
    const QDate may19(2010, 5, 19);
    const QDate none;
    QTest::newRow("up") << may19 << none << none << true << QDate(2011, 5, 19) << true;
    QTest::newRow("down") << may19 << none << none << false << QDate(2009, 5, 19) << true;
    QTest::newRow("up from a leap day") << QDate(2012, 2, 29) << none << none << true << QDate(2013, 2, 28) << true;
    QTest::newRow("up past the maximum") << may19 << none << QDate(2010, 12, 31) << true << QDate(2010, 12, 31) << true;
    QTest::newRow("down on the minimum") << may19 << may19 << none << false << may19 << false;
}

void TestMonthCalendar::yearSpinner()
{
    QFETCH(QDate, start);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(bool, up);
    QFETCH(QDate, expected);
    QFETCH(bool, notified);
    auto w = showCalendar(start, min, max);

    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {},
                      w.calendar->partRect(up ? Part::YearUp : Part::YearDown).center());

    QCOMPARE(w.calendar->selectedDate(), expected);
    if (notified)
        verifyOneChange(*w.spy, start, expected);
    else
        QCOMPARE(w.spy->count(), 0);
    QVERIFY(drawnSelected(*w.calendar, expected));
}

void TestMonthCalendar::holdingYearArrowRepeats()
{
    auto w = showCalendar(QDate(2010, 5, 19));
    const QPoint arrow = w.calendar->partRect(Part::YearUp).center();
    QTest::mousePress(w.calendar.get(), Qt::LeftButton, {}, arrow);
    QTRY_VERIFY(w.spy->count() >= 3);
    QTest::mouseRelease(w.calendar.get(), Qt::LeftButton, {}, arrow);
    const qsizetype steps = w.spy->count();
    QCOMPARE(w.calendar->selectedDate(), QDate(2010 + int(steps), 5, 19));
    QTest::qWait(300);
    QCOMPARE(w.spy->count(), steps);
}

void TestMonthCalendar::ownColoursOverDarkPalette()
{
    const QPalette saved = QApplication::palette();
    QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
    QApplication::setPalette(dark);
    auto w = showCalendar(QDate(2010, 5, 19));
    w.calendar->setPalette(dark);
    MonthCalendar& cal = *w.calendar;

    const QImage image = cal.grab().toImage();
    QApplication::setPalette(saved);
    const QRect title = cal.partRect(Part::MonthName);
    QCOMPARE(image.pixelColor(1, title.center().y()), QColor(0, 0, 128));
    QCOMPARE(image.pixelColor(1, cal.height() - 2), QColor(255, 255, 225));
    QCOMPARE(image.pixelColor(cal.dayRect(QDate(2010, 5, 19)).topLeft() + QPoint(3, 3)), QColor(0, 128, 0));

    cal.setBackgroundColor(QColor(10, 200, 30));
    QCOMPARE(pixel(cal, QPoint(1, cal.height() - 2)), QColor(10, 200, 30));
}

void TestMonthCalendar::announcesSelectedDate()
{
    // Screen readers read the focused control's accessible name and are told when it changes.
    auto w = showCalendar(QDate(2010, 5, 19));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w.calendar.get());
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Wednesday, 19 May 2010"));

    QTest::mouseClick(w.calendar.get(), Qt::LeftButton, {}, w.calendar->dayRect(QDate(2010, 5, 3)).center());
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Monday, 3 May 2010"));

    QTest::keyClick(w.calendar.get(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Tuesday, 3 May 2011"));
}

QTEST_MAIN(TestMonthCalendar)
#include "tst_monthcalendar.moc"
