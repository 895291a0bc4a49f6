#include "components/Clock.h"
#include "components/DateConversion.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/cdate/TForm1.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/MonthCalendar.h"

#include <QTimer>
#include <QtTest>

using namespace orvana;

class TestForm1 : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase()
    {
        test::SetUpLikeTheProgram();
        test::UseTemporarySettingsFolder();
    }
    void cleanup() { test::ResetToday(); }

    void firstOpeningShowsStartDayAndFirstCaptions();
    void clickOnSelectedDayComputes();
    void calendarStartsAtTheEarliestBirthDate();
    void navigationUpdatesResult_data();
    void navigationUpdatesResult();
    void reopeningKeepsChosenDay();
    void mainCalendarHasNoEffect();
};

void TestForm1::firstOpeningShowsStartDayAndFirstCaptions()
{
    DateValue today = DateFromCivil(2026, 12, 17);
    Clock::setTodayProvider([&today] { return today; });
    TForm1 form;
    const test::Form1Controls ui{form};
    today += 1; // the program ran past midnight before the window was opened
    form.show();
    QCOMPARE(ui.MCal2->Date(), DateFromCivil(2026, 12, 17));
    QCOMPARE(ui.con1->text(), "Conception date will be");
    QCOMPARE(ui.con2->text(), "displayed here......");
    QVERIFY(!ui.MCal2->showTodayLine());
    QCOMPARE(ui.MCal2->cellSize(), QSize(35, 18));
    QCOMPARE(form.windowTitle(), "Conception Date !!!");
}

void TestForm1::clickOnSelectedDayComputes()
{
    test::SetToday(DateFromCivil(2010, 3, 1));
    TForm1 form;
    const test::Form1Controls ui{form};
    form.show();
    QTest::mouseClick(ui.MCal2, Qt::LeftButton, {}, ui.MCal2->dayRect(QDate(2010, 3, 1)).center());
    QCOMPARE(ui.con1->text(), "Date of conception should be on or around ");
    QCOMPARE(ui.con2->text(), "Monday 8 June 2009");
}

void TestForm1::calendarStartsAtTheEarliestBirthDate()
{
    TForm1 form;
    const test::Form1Controls ui{form};
    // 266 days after 1 January 0001, the first day a date holds: the conception of any day shown can be written.
    QCOMPARE(ui.MCal2->minimumDate(), QDate(1, 9, 24));
}

void TestForm1::navigationUpdatesResult_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("conception");
    // From 1 March 2010.
    QTest::newRow("page down: a month on") << int(Qt::Key_PageDown) << 0 << "Thursday 9 July 2009";
    QTest::newRow("page up: a month back") << int(Qt::Key_PageUp) << 0 << "Monday 11 May 2009";
    QTest::newRow("ctrl page up: a year back")
        << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << "Sunday 8 June 2008";
    QTest::newRow("right: a day on") << int(Qt::Key_Right) << 0 << "Tuesday 9 June 2009";
}

void TestForm1::navigationUpdatesResult()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    test::SetToday(DateFromCivil(2010, 3, 1));
    TForm1 form;
    const test::Form1Controls ui{form};
    form.show();
    QTest::keyClick(ui.MCal2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(ui.con2->text(), "conception");
}

void TestForm1::reopeningKeepsChosenDay()
{
    test::SetToday(DateFromCivil(2026, 12, 17));
    TOrvanaForm main(fakes);
    const test::OrvanaFormControls mainUi{main};
    TForm1 form;
    const test::Form1Controls ui{form};
    main.setForm1(&form);
    main.show();
    main.move(300, 120);
    QTimer::singleShot(0, &form, [&ui] {
        QTest::keyClick(ui.MCal2, Qt::Key_Down);
        ui.LMDSpeedButton1->click();
    });
    mainUi.LMDSpeedButton1->click();
    QVERIFY(form.isHidden());
    QCOMPARE(form.frameGeometry().topLeft(), main.frameGeometry().topLeft());
    const QString result = ui.con2->text();
    QCOMPARE(result, FormatDateText("dddd d mmmm yyyy", DateFromCivil(2026, 12, 24) - 266));

    QTimer::singleShot(0, &form, [&ui, result] {
        QCOMPARE(ui.MCal2->Date(), DateFromCivil(2026, 12, 24));
        QCOMPARE(ui.con2->text(), result);
        ui.LMDSpeedButton1->click();
    });
    mainUi.LMDSpeedButton1->click();
}

void TestForm1::mainCalendarHasNoEffect()
{
    test::SetToday(DateFromCivil(2010, 3, 1));
    TOrvanaForm main(fakes);
    const test::OrvanaFormControls mainUi{main};
    TForm1 form;
    const test::Form1Controls ui{form};
    form.show();
    QTest::mouseClick(ui.MCal2, Qt::LeftButton, {}, ui.MCal2->dayRect(QDate(2010, 3, 1)).center());
    QTest::keyClick(mainUi.MCal, Qt::Key_Left);
    QCOMPARE(ui.MCal2->Date(), DateFromCivil(2010, 3, 1));
    QCOMPARE(ui.con2->text(), "Monday 8 June 2009");
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
