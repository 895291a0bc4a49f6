#include "dates/FormatDate.h"
#include "gestation/GestationResults.h"

#include <QtTest>

using namespace orvana;

class TestGestation : public QObject {
    Q_OBJECT
private slots:
    void edgeCases_data();
    void edgeCases();
    void countText_data();
    void countText();
    void signBoundaries_data();
    void signBoundaries();
    void signOutsideTable();
    void withoutSignKeepsPreviousSign();
    void milestonesAcrossYearBoundary();
    void leapDayDelivery();
};

void TestGestation::edgeCases_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("weeksPregnant");
    QTest::addColumn<int>("daysPregnant");
    QTest::addColumn<int>("weeksLeft");
    QTest::addColumn<int>("daysLeft");
    QTest::addColumn<QString>("pregnantLine");
    QTest::addColumn<QString>("leftLine");
    QTest::addColumn<bool>("dDay");
    QTest::addColumn<bool>("overdue");

    const QString toD = QStringLiteral(" days to 'D' day");
    QTest::newRow("-10") << -10 << -1 << -3 << 40 << 10 << "-1 weeks and-3 Days"
                         << "40 weeks and 10" + toD << false << false;
    QTest::newRow("-7") << -7 << -1 << 0 << 41 << 0 << "-1 weeks and 0 Days"
                        << "41 weeks and 0" + toD << false << false;
    QTest::newRow("-3") << -3 << 0 << -3 << 39 << 10 << " 0 weeks and-3 Days"
                        << "39 weeks and 10" + toD << false << false;
    QTest::newRow("0") << 0 << 0 << 0 << 40 << 0 << " 0 weeks and 0 Days"
                       << "40 weeks and 0" + toD << false << false;
    QTest::newRow("1") << 1 << 0 << 1 << 39 << 6 << " 0 weeks and 1 Days"
                       << "39 weeks and 6" + toD << false << false;
    QTest::newRow("7") << 7 << 1 << 0 << 39 << 0 << " 1 weeks and 0 Days"
                       << "39 weeks and 0" + toD << false << false;
    QTest::newRow("38") << 38 << 5 << 3 << 34 << 4 << " 5 weeks and 3 Days"
                        << "34 weeks and 4" + toD << false << false;
    QTest::newRow("84") << 84 << 12 << 0 << 28 << 0 << "12 weeks and 0 Days"
                        << "28 weeks and 0" + toD << false << false;
    QTest::newRow("90") << 90 << 12 << 6 << 27 << 1 << "12 weeks and 6 Days"
                        << "27 weeks and 1" + toD << false << false;
    QTest::newRow("273") << 273 << 39 << 0 << 1 << 0 << "39 weeks and 0 Days"
                         << "1 weeks and 0" + toD << false << false;
    QTest::newRow("279") << 279 << 39 << 6 << 0 << 1 << "39 weeks and 6 Days"
                         << "0 weeks and 1" + toD << false << false;
    QTest::newRow("280") << 280 << 40 << 0 << 0 << 0 << "40 weeks and 0 Days"
                         << "Today is 'D' Day....." << true << false;
    QTest::newRow("281") << 281 << 40 << 1 << -1 << 6 << "40 weeks and 1 Days"
                         << "Your baby is now overdue..." << false << true;
    QTest::newRow("300") << 300 << 42 << 6 << -3 << 1 << "42 weeks and 6 Days"
                         << "Your baby is now overdue..." << false << true;
}

void TestGestation::edgeCases()
{
    QFETCH(int, elapsed);
    const DateValue lmp = DateFromCivil(2024, 3, 1);
    const GestationResults r = ComputeGestation(lmp, lmp + elapsed, true);
    QCOMPARE(r.elapsedDays, elapsed);
    QTEST(r.weeksPregnant, "weeksPregnant");
    QTEST(r.daysPregnant, "daysPregnant");
    QTEST(r.weeksLeft, "weeksLeft");
    QTEST(r.daysLeft, "daysLeft");
    QTEST(QString::fromStdString(r.pregnantLine), "pregnantLine");
    QTEST(QString::fromStdString(r.leftLine), "leftLine");
    QTEST(r.isDDay, "dDay");
    QTEST(r.isOverdue, "overdue");
}

void TestGestation::countText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded") << 5 << 2 << " 5";
    QTest::newRow("exact width") << 12 << 2 << "12";
    QTest::newRow("negative fills width") << -3 << 2 << "-3";
    QTest::newRow("longer than width is not cut") << -12 << 2 << "-12";
    QTest::newRow("width 0 never pads") << 7 << 0 << "7";
    QTest::newRow("large") << 123456 << 2 << "123456";
}

void TestGestation::countText()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QTEST(QString::fromStdString(CountText(value, width)), "text");
}

void TestGestation::signBoundaries_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("sign");
    const struct {
        int fromMonth, fromDay, toMonth, toDay;
        const char* sign;
    } ranges[] = {
        {1, 1, 1, 19, "Capricorn"},    {1, 20, 2, 18, "Aquarius"},  {2, 19, 3, 20, "Pisces"},
        {3, 21, 4, 19, "Aries"},       {4, 20, 5, 20, "Taurus"},    {5, 21, 6, 21, "Gemini"},
        {6, 22, 7, 22, "Cancer"},      {7, 23, 8, 22, "Leo"},       {8, 23, 9, 22, "Virgo"},
        {9, 23, 10, 22, "Libra"},      {10, 23, 11, 21, "Scorpio"}, {11, 22, 12, 21, "Sagittarius"},
        {12, 22, 12, 31, "Capricorn"},
    };
    for (const auto& r : ranges) {
        QTest::addRow("%s from %d/%d", r.sign, r.fromDay, r.fromMonth) << r.fromMonth << r.fromDay << r.sign;
        QTest::addRow("%s to %d/%d", r.sign, r.toDay, r.toMonth) << r.toMonth << r.toDay << r.sign;
    }
    QTest::newRow("leap day") << 2 << 29 << "Pisces";
}

void TestGestation::signBoundaries()
{
    QFETCH(int, month);
    QFETCH(int, day);
    // A delivery on that day: the year is a leap year so that 29 February exists.
    const DateValue delivery = DateFromCivil(2028, month, day);
    const GestationResults r = ComputeGestation(delivery - 280, DateFromCivil(2028, 1, 1), true);
    QTEST(QString::fromStdString(r.signText), "sign");
    QCOMPARE(SignForMonthDay(month * 100 + day).value_or(""), r.signText);
}

void TestGestation::signOutsideTable()
{
    QVERIFY(!SignForMonthDay(100).has_value());
    QVERIFY(!SignForMonthDay(1232).has_value());
    QVERIFY(!SignForMonthDay(0).has_value());
    QCOMPARE(SignForMonthDay(101).value_or(""), "Capricorn");
}

void TestGestation::withoutSignKeepsPreviousSign()
{
    const DateValue lmp = DateFromCivil(2024, 9, 1);
    const GestationResults first = ComputeGestation(lmp, lmp, false);
    QVERIFY(first.signText.empty());
    const GestationResults withSign = ComputeGestation(lmp, lmp, true);
    QCOMPARE(withSign.signText, "Gemini"); // 1 Sep 2024 + 280 = 8 Jun 2025
    const GestationResults later = ComputeGestation(lmp + 100, lmp + 3, false, withSign.signText);
    QCOMPARE(later.signText, "Gemini");
}

void TestGestation::milestonesAcrossYearBoundary()
{
    const DateValue lmp = DateFromCivil(2023, 12, 20);
    const GestationResults r = ComputeGestation(lmp, DateFromCivil(2024, 1, 10), true);
    QCOMPARE(CivilFromDate(r.conceptionDate), (CivilDate{2024, 1, 3}));
    QCOMPARE(CivilFromDate(r.secondTrimesterDate), (CivilDate{2024, 3, 13}));
    QCOMPARE(CivilFromDate(r.thirdTrimesterDate), (CivilDate{2024, 7, 3}));
    QCOMPARE(CivilFromDate(r.arrivalFromDate), (CivilDate{2024, 9, 4}));
    QCOMPARE(CivilFromDate(r.arrivalToDate), (CivilDate{2024, 10, 9}));
    QCOMPARE(CivilFromDate(r.deliveryDate), (CivilDate{2024, 9, 25}));
    QCOMPARE(r.elapsedDays, 21);
    QCOMPARE(r.pregnantLine, " 3 weeks and 0 Days");
    QCOMPARE(r.signText, "Libra");
    QCOMPARE(FormatDate("dddd dd mmmm yyyy", r.deliveryDate, DateNames::english()), "Wednesday 25 September 2024");
}

void TestGestation::leapDayDelivery()
{
    // 29 February 2024 as the delivery date: 25 May 2023 + 280.
    const DateValue lmp = DateFromCivil(2023, 5, 25);
    const GestationResults r = ComputeGestation(lmp, lmp, true);
    QCOMPARE(CivilFromDate(r.deliveryDate), (CivilDate{2024, 2, 29}));
    QCOMPARE(FormatDate("mmdd", r.deliveryDate, DateNames::english()), "0229");
    QCOMPARE(r.signText, "Pisces");
}

QTEST_APPLESS_MAIN(TestGestation)
#include "tst_gestation.moc"
