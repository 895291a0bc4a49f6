/*
 * QtTest data-driven tests for reading and writing short dates under a ShortDateFormat, which
 * pairs a field pattern with its separator. Each read row gives a format, the text and the year of
 * today, then either the expected civil date or a rejection. Together the rows fix the field
 * order, the current year filling in a missing year, the hundred-year window for short years,
 * blanks, trailing separators and calendar limits. Write rows fix padding. roundTrip writes and
 * reads back days across the range. localeFormat checks the format ShortDateText derives from a
 * QLocale and that its write and read agree.
 */
#include "components/ShortDateText.h"
#include "dates/ShortDateFormat.h"

#include <QtTest>

using namespace orvana;

namespace {

// Each format gives the separator apart from its pattern; kSpacedDots shows that a separator can
// be more than one character.
const ShortDateFormat kDayMonthYear{"dd/mm/yyyy", "/"};
const ShortDateFormat kMonthDayYear{"m/d/yyyy", "/"};
const ShortDateFormat kYearMonthDay{"yyyy-mm-dd", "-"};
const ShortDateFormat kDotted{"dd.mm.yyyy", "."};
const ShortDateFormat kShortYear{"d.m.yy", "."};
const ShortDateFormat kBlankSeparated{"dd mm yyyy", " "};
const ShortDateFormat kSpacedDots{"yyyy. m. d.", ". "};
// A pattern with no field letters; a read row shows that it falls back to month, day, year order.
const ShortDateFormat kNoFields{"", "/"};

// Builds the today passed to ReadShortDate from a row's year. The day is fixed at 15 June, so rows
// differ only in year.
DateValue Today(int year)
{
    return DateFromCivil(year, 6, 15);
}

} // namespace

// Registers ShortDateFormat so that it can be a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(orvana::ShortDateFormat)

class TestShortDate : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs each slot once for every row that the slot of the same name with _data adds.
    void read_data();
    void read();
    void write_data();
    void write();
    void roundTrip_data();
    void roundTrip();
    void localeFormat_data();
    void localeFormat();
};

void TestShortDate::read_data()
{
    QTest::addColumn<ShortDateFormat>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("todayYear");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    // Rows from ok expect success; a row that gives no todayYear is read as if today were in 2026.
    const auto ok = [](const char* name, const ShortDateFormat& f, const char* text, int y, int m, int d,
                       int todayYear = 2026) {
        QTest::newRow(name) << f << QByteArray(text) << todayYear << true << y << m << d;
    };
    const auto bad = [](const char* name, const ShortDateFormat& f, const char* text, int todayYear = 2026) {
        // The zero fields are never compared, because read() fetches year, month and day only for
        // valid rows.
        QTest::newRow(name) << f << QByteArray(text) << todayYear << false << 0 << 0 << 0;
    };

    // Order and separators.
    ok("dmy", kDayMonthYear, "05/03/2024", 2024, 3, 5);
    ok("dmy without zeros", kDayMonthYear, "5/3/2024", 2024, 3, 5);
    ok("mdy", kMonthDayYear, "3/5/2024", 2024, 3, 5);
    ok("ymd", kYearMonthDay, "2024-03-05", 2024, 3, 5);
    ok("dotted dmy", kDotted, "05.03.2024", 2024, 3, 5);
    ok("pattern naming no field reads mdy", kNoFields, "3/5/2024", 2024, 3, 5);
    // The same text in month-day-year order makes 05 the month, and 13 fails as a month.
    ok("dmy text read as mdy swaps", kMonthDayYear, "05/03/2024", 2024, 5, 3);
    bad("dmy text read as mdy, day above 12", kMonthDayYear, "13/03/2024");
    bad("other separator", kDayMonthYear, "05-03-2024");
    ok("blank separator", kBlankSeparated, "05 03 2024", 2024, 3, 5);
    // A run of blanks acts as one blank separator, and trailing blanks are ignored.
    ok("blank separator, several blanks", kBlankSeparated, "05   03 2024  ", 2024, 3, 5);
    ok("separator with blank", kSpacedDots, "2024. 3. 5.", 2024, 3, 5);

    // Two numbers: the current year.
    ok("two numbers dmy", kDayMonthYear, "5/3", 2026, 3, 5);
    ok("two numbers mdy", kMonthDayYear, "3/5", 2026, 3, 5);
    ok("two numbers ymd are month then day", kYearMonthDay, "3-5", 2026, 3, 5);
    ok("two numbers, trailing separator", kDayMonthYear, "5/3/ ", 2026, 3, 5);
    ok("two numbers blank separated", kBlankSeparated, "5 3 ", 2026, 3, 5);
    // A missing year becomes the current year, so 29 February is read only when that year is leap:
    // 2028 is, 2026 is not.
    ok("29 Feb, two numbers, leap current year", kDayMonthYear, "29/2", 2028, 2, 29, 2028);
    bad("29 Feb, two numbers, common current year", kDayMonthYear, "29/2");

    // Years of one or two digits: 1976..2075 when today is in 2026.
    ok("two-digit year at window end", kDayMonthYear, "31/12/75", 2075, 12, 31);
    ok("two-digit year at window start", kDayMonthYear, "1/1/76", 1976, 1, 1);
    ok("two-digit current year", kShortYear, "5.3.26", 2026, 3, 5);
    ok("two-digit year 00", kDayMonthYear, "1/1/00", 2000, 1, 1);
    ok("one-digit year", kDayMonthYear, "1/1/7", 2007, 1, 1);
    ok("two-digit year first in ymd, end", kYearMonthDay, "75-1-1", 2075, 1, 1);
    ok("two-digit year first in ymd, start", kYearMonthDay, "76-1-1", 1976, 1, 1);
    ok("window moves with today", kDayMonthYear, "1/1/76", 2076, 1, 1, 2027);
    // With today in year 30 the window runs from -20 to 79, so 99 would give -1 and is rejected,
    // while 79 stays 79. With today in 9999, 00 would give 10000.
    bad("window reaching before year 1", kDayMonthYear, "1/1/99", 30);
    ok("window starting before year 1", kDayMonthYear, "1/1/79", 79, 1, 1, 30);
    bad("window reaching past 9999", kDayMonthYear, "1/1/00", 9999);
    // Three or more digits are taken as written, so 075 is 75. Year 0 is rejected, and extra
    // leading zeros are allowed.
    ok("three-digit year is taken as written", kDayMonthYear, "1/1/075", 75, 1, 1);
    ok("four-digit small year", kDayMonthYear, "01/01/0075", 75, 1, 1);
    ok("first day of range", kDayMonthYear, "1/1/0001", 1, 1, 1);
    ok("last day of range", kDayMonthYear, "31/12/9999", 9999, 12, 31);
    bad("year 0", kDayMonthYear, "1/1/0000");
    bad("year 0 of three digits", kDayMonthYear, "1/1/000");
    bad("year beyond 9999", kDayMonthYear, "1/1/10000");
    ok("leading zeros on a long year", kDayMonthYear, "1/1/000002024", 2024, 1, 1);

    // Blanks and what may follow.
    ok("blanks before numbers and separators", kDayMonthYear, " 5 / 3 / 2024", 2024, 3, 5);
    ok("trailing separator", kDayMonthYear, "05/03/2024/", 2024, 3, 5);
    ok("trailing separator and blanks", kDayMonthYear, "05/03/2024/   ", 2024, 3, 5);
    ok("trailing blanks", kDayMonthYear, "05/03/2024  ", 2024, 3, 5);
    ok("blank before trailing separator", kDayMonthYear, "05/03/2024 / ", 2024, 3, 5);
    bad("two trailing separators", kDayMonthYear, "05/03/2024//");
    bad("two trailing separators after two numbers", kDayMonthYear, "5/3//");
    bad("trailing letter", kDayMonthYear, "05/03/2024x");
    bad("letter after trailing separator", kDayMonthYear, "05/03/2024/x");
    bad("four numbers", kDayMonthYear, "05/03/2024/1");
    bad("tab is not a blank", kDayMonthYear, "\t05/03/2024");
    bad("trailing tab", kDayMonthYear, "05/03/2024\t");

    // Missing numbers and garbage.
    bad("empty", kDayMonthYear, "");
    bad("blank", kDayMonthYear, "  ");
    bad("one number", kDayMonthYear, "5");
    bad("one number and separator", kDayMonthYear, "5/");
    bad("leading separator", kDayMonthYear, "/5/3/2024");
    bad("empty middle number", kDayMonthYear, "5//2024");
    bad("blank middle number", kDayMonthYear, "5/ /2024");
    bad("words", kDayMonthYear, "today");
    // A sign is rejected here, and so is a number too large to be a day.
    bad("sign", kDayMonthYear, "+5/3/2024");
    bad("negative year", kDayMonthYear, "5/3/-2024");
    bad("huge number", kDayMonthYear, "99999999999999999999/3/2024");
    bad("month name", kDayMonthYear, "5/March/2024");

    // Impossible days and months.
    bad("31 April", kDayMonthYear, "31/04/2024");
    ok("30 April", kDayMonthYear, "30/04/2024", 2024, 4, 30);
    ok("29 Feb leap year", kDayMonthYear, "29/02/2024", 2024, 2, 29);
    bad("29 Feb common year", kDayMonthYear, "29/02/2023");
    ok("29 Feb 2000", kDayMonthYear, "29/02/2000", 2000, 2, 29);
    bad("29 Feb 1900", kDayMonthYear, "29/02/1900");
    bad("day 0", kDayMonthYear, "0/1/2024");
    bad("month 0", kDayMonthYear, "1/0/2024");
    bad("month 13", kDayMonthYear, "1/13/2024");
    bad("day 32", kDayMonthYear, "32/1/2024");
    bad("31 April ymd", kYearMonthDay, "2024-04-31");
    bad("month 13 mdy", kMonthDayYear, "13/1/2024");
}

void TestShortDate::read()
{
    QFETCH(ShortDateFormat, format);
    QFETCH(QByteArray, text);
    QFETCH(int, todayYear);
    QFETCH(bool, valid);

    // The QByteArray is viewed with its explicit size rather than read up to a terminator.
    const std::optional<DateValue> date = ReadShortDate(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), format, Today(todayYear));
    // Comparing has_value first ensures that *date is read only when the row expects a date.
    QCOMPARE(date.has_value(), valid);
    if (valid) {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QCOMPARE(CivilFromDate(*date), (CivilDate{year, month, day}));
    }
}

void TestShortDate::write_data()
{
    QTest::addColumn<ShortDateFormat>("format");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");

    // A doubled letter pads to two digits and a single letter does not. yy writes the last two
    // digits (1999 gives 99) and yyyy pads to four (75 gives 0075).
    QTest::newRow("dmy") << kDayMonthYear << 2024 << 3 << 5 << "05/03/2024";
    QTest::newRow("mdy") << kMonthDayYear << 2024 << 3 << 5 << "3/5/2024";
    QTest::newRow("mdy two digits") << kMonthDayYear << 2024 << 12 << 25 << "12/25/2024";
    QTest::newRow("ymd") << kYearMonthDay << 2024 << 3 << 5 << "2024-03-05";
    QTest::newRow("short year") << kShortYear << 1999 << 3 << 5 << "5.3.99";
    QTest::newRow("small year padded") << kDayMonthYear << 75 << 1 << 1 << "01/01/0075";
    QTest::newRow("spaced dots") << kSpacedDots << 2024 << 3 << 5 << "2024. 3. 5.";
}

void TestShortDate::write()
{
    QFETCH(ShortDateFormat, format);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // QTEST compares the written text with the current row's text column.
    QTEST(QString::fromStdString(WriteShortDate(DateFromCivil(year, month, day), format)), "text");
}

void TestShortDate::roundTrip_data()
{
    QTest::addColumn<ShortDateFormat>("format");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastYear");

    QTest::newRow("dmy") << kDayMonthYear << 1 << 9999;
    QTest::newRow("mdy") << kMonthDayYear << 1 << 9999;
    QTest::newRow("ymd") << kYearMonthDay << 1 << 9999;
    QTest::newRow("dotted") << kDotted << 1 << 9999;
    QTest::newRow("blank separated") << kBlankSeparated << 1 << 9999;
    QTest::newRow("spaced dots") << kSpacedDots << 1 << 9999;
    // Two-digit years come back only within the hundred-year window.
    QTest::newRow("short year") << kShortYear << 1976 << 2075;
    QTest::newRow("short year mdy") << ShortDateFormat{"mm/dd/yy", "/"} << 1976 << 2075;
}

void TestShortDate::roundTrip()
{
    QFETCH(ShortDateFormat, format);
    QFETCH(int, firstYear);
    QFETCH(int, lastYear);

    // Today stays in 2026 so that the short-year window, 1976 to 2075, matches the rows' year
    // range.
    const DateValue today = Today(2026);
    const DateValue first = DateFromCivil(firstYear, 1, 1);
    const DateValue last = DateFromCivil(lastYear, 12, 31);
    // A step prime to 7 and to month lengths walks over every day of the month and both ends.
    int checked = 0;
    // When a step passes last, the date is clamped to last, so the final day is always checked
    // once before the break.
    for (DateValue date = first;; date += 13) {
        if (date > last)
            date = last;
        const std::string text = WriteShortDate(date, format);
        const std::optional<DateValue> back = ReadShortDate(text, format, today);
        // An empty result compares unequal to the date, so a rejected read fails too.
        if (back != date)
            QFAIL(qPrintable(QStringLiteral("%1 wrote '%2', read back %3")
                                 .arg(date)
                                 .arg(QString::fromStdString(text))
                                 .arg(back ? QString::number(*back) : QStringLiteral("nothing"))));
        ++checked;
        if (date == last)
            break;
    }
    // Guards against the loop ending early. The hundred-year rows make 2811 checks: 2810 steps of
    // 13 days plus the clamped last day.
    QVERIFY(checked > 2800);
}

void TestShortDate::localeFormat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("separator");
    QTest::newRow("en_US") << "en_US"
                           << "m/d/yyyy"
                           << "/";
    QTest::newRow("de_DE") << "de_DE"
                           << "dd.mm.yyyy"
                           << ".";
    // "d\u200F/M\u200F/yyyy": the right-to-left marks are neither separator nor field.
    QTest::newRow("ar_EG") << "ar_EG"
                           << "d/m/yyyy"
                           << "/";
}

void TestShortDate::localeFormat()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(QString, separator);
    const ShortDateFormat format = ShortDateText::formatOf(QLocale(locale));
    QCOMPARE(QString::fromStdString(format.pattern), pattern);
    QCOMPARE(QString::fromStdString(format.separator), separator);
    const DateValue date = DateFromCivil(2026, 2, 28);
    // The written date is also passed as today, and reading must give back exactly the same serial
    // value.
    QCOMPARE(ShortDateText::read(ShortDateText::write(date, QLocale(locale)), date, QLocale(locale)), date);
}

// Generates a main that runs the tests without creating a QApplication. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestShortDate)
#include "tst_shortdate.moc"
