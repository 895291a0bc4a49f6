#include "dates/FormatDate.h"

#include <QtTest>

using namespace orvana;

class TestDates : public QObject {
    Q_OBJECT
private slots:
    void knownDays_data();
    void knownDays();
    void roundTripEveryDayOfRange();
    void formatDate_data();
    void formatDate();
};

void TestDates::knownDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("weekday");
    QTest::newRow("day zero") << 1899 << 12 << 30 << 0.0 << 6;
    QTest::newRow("design date of the calendar") << 2005 << 5 << 19 << 38491.0 << 4;
    QTest::newRow("first day of year 1") << 1 << 1 << 1 << -693593.0 << 1;
    QTest::newRow("last day of 9999") << 9999 << 12 << 31 << 2958465.0 << 5;
    QTest::newRow("leap day 2000") << 2000 << 2 << 29 << 36585.0 << 2;
}

void TestDates::knownDays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, value);
    QCOMPARE(DateFromCivil(year, month, day), value);
    QCOMPARE(CivilFromDate(value), (CivilDate{year, month, day}));
    QTEST(DayOfWeek(value), "weekday");
}

void TestDates::roundTripEveryDayOfRange()
{
    CivilDate expected{1, 1, 1};
    for (DateValue v = kMinDateValue; v <= kMaxDateValue; ++v) {
        const CivilDate c = CivilFromDate(v);
        if (!(c == expected))
            QFAIL(qPrintable(QStringLiteral("day %1 gave %2-%3-%4").arg(v).arg(c.year).arg(c.month).arg(c.day)));
        if (++expected.day > DaysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
    QCOMPARE(expected, (CivilDate{10000, 1, 1}));
}

void TestDates::formatDate_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("main window") << "dd mmmm yyyy"
                                 << "05 June 2024";
    QTest::newRow("delivery") << "dddd dd mmmm yyyy"
                              << "Wednesday 05 June 2024";
    QTest::newRow("report") << "dddd d mmmm yyyy"
                            << "Wednesday 5 June 2024";
    QTest::newRow("sign lookup") << "mmdd"
                                 << "0605";
    QTest::newRow("other characters copied") << "d/mm/yyyy (x)"
                                             << "5/06/2024 (x)";
}

void TestDates::formatDate()
{
    QFETCH(QString, pattern);
    QTEST(QString::fromStdString(FormatDate(pattern.toStdString(), DateFromCivil(2024, 6, 5), DateNames::english())),
          "text");
}

QTEST_APPLESS_MAIN(TestDates)
#include "tst_dates.moc"
