/*
 * Checks the conversions between civil dates and the serial DateValue, and the weekday and
 * formatted text derived from it. Five fixed days pin exact serial numbers, with day zero at
 * 1899-12-30. A walk over every value from kMinDateValue to kMaxDateValue compares CivilFromDate
 * with a hand-kept calendar counter. FormatDate is checked with several patterns on one fixed day.
 */
#include "dates/FormatDate.h"
#include "support/GTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvana;

namespace {

// One known day: its civil fields, its serial value and its weekday number. The rows put Saturday
// at 6 and Thursday at 4, so Sunday is 0.
struct KnownDay {
    std::string name;
    int year;
    int month;
    int day;
    DateValue value;
    int weekday;
    // Makes gtest print only the row's name in failure messages, instead of the raw bytes of the
    // struct.
    friend void PrintTo(const KnownDay& d, std::ostream* os) { *os << d.name; }
};

class KnownDays : public testing::TestWithParam<KnownDay> {};

TEST_P(KnownDays, ValueCivilAndWeekday)
{
    const KnownDay& row = GetParam();
    EXPECT_EQ(DateFromCivil(row.year, row.month, row.day), row.value);
    EXPECT_EQ(CivilFromDate(row.value), (CivilDate{row.year, row.month, row.day}));
    EXPECT_EQ(DayOfWeek(row.value), row.weekday);
}

// The last argument names each test after its row through testName. gtest rejects duplicate names
// within a suite, so each row name must be unique.
INSTANTIATE_TEST_SUITE_P(Dates, KnownDays,
                         testing::Values(KnownDay{"day zero", 1899, 12, 30, 0.0, 6},
                                         KnownDay{"design date of the calendar", 2005, 5, 19, 38491.0, 4},
                                         KnownDay{"first day of year 1", 1, 1, 1, -693593.0, 1},
                                         KnownDay{"last day of 9999", 9999, 12, 31, 2958465.0, 5},
                                         KnownDay{"leap day 2000", 2000, 2, 29, 36585.0, 2}),
                         [](const testing::TestParamInfo<KnownDay>& info) { return testName(info.param.name); });

TEST(Dates, RoundTripEveryDayOfRange)
{
    CivilDate expected{1, 1, 1};
    // Steps one day per value, about 3.65 million iterations. ASSERT_EQ stops at the first
    // mismatch, so one slip does not flood the output.
    for (DateValue v = kMinDateValue; v <= kMaxDateValue; ++v) {
        ASSERT_EQ(CivilFromDate(v), expected) << "day " << v;
        // The counter relies on DaysInMonth. For example, 2000-02-29 becomes day 30, which is
        // above 29, so it rolls to 2000-03-01.
        if (++expected.day > DaysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
    // After 9999-12-31 the counter rolls to 10000-01-01. This proves that kMaxDateValue is exactly
    // that last day and that no day was skipped or repeated.
    EXPECT_EQ(expected, (CivilDate{10000, 1, 1}));
}

struct Pattern {
    std::string name;
    std::string pattern;
    std::string text;
    friend void PrintTo(const Pattern& p, std::ostream* os) { *os << p.name; }
};

class FormatDates : public testing::TestWithParam<Pattern> {};

TEST_P(FormatDates, Text)
{
    // Every row formats 2024-06-05, a Wednesday with one-digit day and month, so single and
    // doubled letters differ: d gives 5, dd gives 05, mm gives 06, mmmm gives June and dddd gives
    // Wednesday.
    EXPECT_EQ(FormatDate(GetParam().pattern, DateFromCivil(2024, 6, 5), DateNames::english()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Patterns, FormatDates,
                         testing::Values(Pattern{"main window", "dd mmmm yyyy", "05 June 2024"},
                                         Pattern{"delivery", "dddd dd mmmm yyyy", "Wednesday 05 June 2024"},
                                         Pattern{"report", "dddd d mmmm yyyy", "Wednesday 5 June 2024"},
                                         Pattern{"sign lookup", "mmdd", "0605"},
                                         Pattern{"other characters copied", "d/mm/yyyy (x)", "5/06/2024 (x)"}),
                         [](const testing::TestParamInfo<Pattern>& info) { return testName(info.param.name); });

} // namespace
