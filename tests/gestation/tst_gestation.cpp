/*
 * Checks the gestation calculation through parameterised GoogleTest suites that feed each row of a
 * table to ComputeGestation, CountText or SignForMonthDay and compare the results. The elapsed-day
 * rows cover negative, zero, week-boundary, due-day and overdue counts. The count rows fix how
 * numbers are padded to a width. The sign rows take both ends of every range of the month-day
 * table plus the leap day, and reach each delivery day by going back 280 days to a start date.
 * Plain tests then cover a run that reuses an earlier sign, milestones across a year end, and a
 * leap-day delivery.
 */
#include "dates/FormatDate.h"
#include "gestation/GestationResults.h"
#include "support/GTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvana;

namespace {

// One row of the elapsed-day table; its expected fields mirror the GestationResults fields that
// Compute checks one by one.
struct EdgeCase {
    // Days from the start date to the day asked about; negative rows ask about a day before the
    // start.
    int elapsed;
    // Weeks and days come from truncating division, so both follow the sign of elapsed: -10 gives
    // -1 weeks and -3 days, and 90 gives 12 weeks and 6 days.
    int weeksPregnant;
    int daysPregnant;
    // The rows expect the days left to be seven minus the day count, with one week fewer whenever
    // that count is not zero: -3 elapsed gives 39 weeks and 10 days, and 281 gives -1 weeks and 6
    // days.
    int weeksLeft;
    int daysLeft;
    std::string pregnantLine;
    std::string leftLine;
    // Only the row at 280 expects the due-day flag, and only rows past 280 expect overdue; both
    // replace the left line with a fixed text.
    bool dDay;
    bool overdue;
    // Lets GoogleTest name a failing row by its elapsed count instead of dumping the struct's
    // bytes.
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << "elapsed " << c.elapsed; }
};

// Tail of every left line before the due day; unlike the pregnant line, the weeks here are not
// padded.
const std::string toD = " days to 'D' day";

class EdgeCases : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCases, Compute)
{
    const EdgeCase& row = GetParam();
    // The start is fixed, so only the gap to the day asked about varies between rows.
    const DateValue lmp = DateFromCivil(2024, 3, 1);
    // The day asked about is the start plus elapsed, so elapsedDays must come back as the row's
    // count.
    const GestationResults r = ComputeGestation(lmp, lmp + row.elapsed, true);
    EXPECT_EQ(r.elapsedDays, row.elapsed);
    EXPECT_EQ(r.weeksPregnant, row.weeksPregnant);
    EXPECT_EQ(r.daysPregnant, row.daysPregnant);
    EXPECT_EQ(r.weeksLeft, row.weeksLeft);
    EXPECT_EQ(r.daysLeft, row.daysLeft);
    EXPECT_EQ(r.pregnantLine, row.pregnantLine);
    EXPECT_EQ(r.leftLine, row.leftLine);
    EXPECT_EQ(r.isDDay, row.dDay);
    EXPECT_EQ(r.isOverdue, row.overdue);
}

// The pregnant line pads weeks and days to two places, so 0 weeks reads " 0", while -3 days fills
// both places and meets "and" with no space.
INSTANTIATE_TEST_SUITE_P(
    Elapsed, EdgeCases,
    testing::Values(EdgeCase{-10, -1, -3, 40, 10, "-1 weeks and-3 Days", "40 weeks and 10" + toD, false, false},
                    EdgeCase{-7, -1, 0, 41, 0, "-1 weeks and 0 Days", "41 weeks and 0" + toD, false, false},
                    EdgeCase{-3, 0, -3, 39, 10, " 0 weeks and-3 Days", "39 weeks and 10" + toD, false, false},
                    EdgeCase{0, 0, 0, 40, 0, " 0 weeks and 0 Days", "40 weeks and 0" + toD, false, false},
                    EdgeCase{1, 0, 1, 39, 6, " 0 weeks and 1 Days", "39 weeks and 6" + toD, false, false},
                    EdgeCase{7, 1, 0, 39, 0, " 1 weeks and 0 Days", "39 weeks and 0" + toD, false, false},
                    EdgeCase{38, 5, 3, 34, 4, " 5 weeks and 3 Days", "34 weeks and 4" + toD, false, false},
                    EdgeCase{84, 12, 0, 28, 0, "12 weeks and 0 Days", "28 weeks and 0" + toD, false, false},
                    EdgeCase{90, 12, 6, 27, 1, "12 weeks and 6 Days", "27 weeks and 1" + toD, false, false},
                    EdgeCase{273, 39, 0, 1, 0, "39 weeks and 0 Days", "1 weeks and 0" + toD, false, false},
                    EdgeCase{279, 39, 6, 0, 1, "39 weeks and 6 Days", "0 weeks and 1" + toD, false, false},
                    EdgeCase{280, 40, 0, 0, 0, "40 weeks and 0 Days", "Today is 'D' Day.....", true, false},
                    EdgeCase{281, 40, 1, -1, 6, "40 weeks and 1 Days", "Your baby is now overdue...", false, true},
                    EdgeCase{300, 42, 6, -3, 1, "42 weeks and 6 Days", "Your baby is now overdue...", false, true}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return testName(std::to_string(info.param.elapsed)); });

// A CountText call with its expected text; the name doubles as the test name.
struct CountCase {
    std::string name;
    long long value;
    int width;
    std::string text;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class CountTexts : public testing::TestWithParam<CountCase> {};

TEST_P(CountTexts, Text)
{
    EXPECT_EQ(CountText(GetParam().value, GetParam().width), GetParam().text);
}

// Width is a minimum: shorter numbers get leading spaces, a minus sign counts toward it, longer
// numbers stay whole, and width 0 never pads.
INSTANTIATE_TEST_SUITE_P(Widths, CountTexts,
                         testing::Values(CountCase{"padded", 5, 2, " 5"}, CountCase{"exact width", 12, 2, "12"},
                                         CountCase{"negative fills width", -3, 2, "-3"},
                                         CountCase{"longer than width is not cut", -12, 2, "-12"},
                                         CountCase{"width 0 never pads", 7, 0, "7"},
                                         CountCase{"large", 123456, 2, "123456"}),
                         [](const testing::TestParamInfo<CountCase>& info) { return testName(info.param.name); });

// A month and day with the sign expected for a delivery on that day.
struct SignCase {
    std::string name;
    int month;
    int day;
    std::string sign;
    friend void PrintTo(const SignCase& c, std::ostream* os) { *os << c.name; }
};

// Both ends of every range of the table, and the leap day.
std::vector<SignCase> signCases()
{
    // Each range runs inclusively from its first to its last month and day; the sign that crosses
    // the year end is split into two ranges so that each range stays within one year.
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
    // Two rows per range, named like "Aries from 21/3", then one for the leap day.
    std::vector<SignCase> cases;
    for (const auto& r : ranges) {
        const std::string sign = r.sign;
        cases.push_back({sign + " from " + std::to_string(r.fromDay) + "/" + std::to_string(r.fromMonth), r.fromMonth,
                         r.fromDay, sign});
        cases.push_back(
            {sign + " to " + std::to_string(r.toDay) + "/" + std::to_string(r.toMonth), r.toMonth, r.toDay, sign});
    }
    // The leap day falls inside the range that starts at month 2, day 19.
    cases.push_back({"leap day", 2, 29, "Pisces"});
    return cases;
}

class SignBoundaries : public testing::TestWithParam<SignCase> {};

TEST_P(SignBoundaries, Sign)
{
    const SignCase& row = GetParam();
    // A delivery on that day: the year is a leap year so that 29 February exists.
    const DateValue delivery = DateFromCivil(2028, row.month, row.day);
    // Going 280 days back from the delivery gives the start whose due day is the row's day; the
    // current day is the same for every row, so only the delivery moves the sign.
    const GestationResults r = ComputeGestation(delivery - 280, DateFromCivil(2028, 1, 1), true);
    EXPECT_EQ(r.signText, row.sign);
    // SignForMonthDay takes month times 100 plus day, so month 3, day 21 is 321; its answer, or
    // empty when it has none, must match ComputeGestation's.
    EXPECT_EQ(SignForMonthDay(row.month * 100 + row.day).value_or(""), r.signText);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SignBoundaries, testing::ValuesIn(signCases()),
                         [](const testing::TestParamInfo<SignCase>& info) { return testName(info.param.name); });

TEST(Gestation, SignOutsideTable)
{
    // Keys outside every range give no sign: 100 is day 0 of month 1, 1232 is day 32 of month 12,
    // and 0 has no month; 101 is the lowest key the table holds.
    EXPECT_FALSE(SignForMonthDay(100).has_value());
    EXPECT_FALSE(SignForMonthDay(1232).has_value());
    EXPECT_FALSE(SignForMonthDay(0).has_value());
    EXPECT_EQ(SignForMonthDay(101).value_or(""), "Capricorn");
}

TEST(Gestation, WithoutSignKeepsPreviousSign)
{
    const DateValue lmp = DateFromCivil(2024, 9, 1);
    // With false, no sign is worked out and none is passed in, so the text stays empty.
    const GestationResults first = ComputeGestation(lmp, lmp, false);
    EXPECT_TRUE(first.signText.empty());
    const GestationResults withSign = ComputeGestation(lmp, lmp, true);
    EXPECT_EQ(withSign.signText, "Gemini"); // 1 Sep 2024 + 280 = 8 Jun 2025
    // Start and current day both differ from the run that gave the sign, yet the sign passed as
    // the fourth argument comes back unchanged when none is worked out.
    const GestationResults later = ComputeGestation(lmp + 100, lmp + 3, false, withSign.signText);
    EXPECT_EQ(later.signText, "Gemini");
}

TEST(Gestation, MilestonesAcrossYearBoundary)
{
    // A start late in one year puts every milestone in the next.
    const DateValue lmp = DateFromCivil(2023, 12, 20);
    const GestationResults r = ComputeGestation(lmp, DateFromCivil(2024, 1, 10), true);
    // The expected milestones sit at fixed offsets from the start: 14 days to conception, 84 to
    // the second trimester, 196 to the third and 280 to delivery, with an arrival window from 21
    // days before delivery to 14 after it.
    EXPECT_EQ(CivilFromDate(r.conceptionDate), (CivilDate{2024, 1, 3}));
    EXPECT_EQ(CivilFromDate(r.secondTrimesterDate), (CivilDate{2024, 3, 13}));
    EXPECT_EQ(CivilFromDate(r.thirdTrimesterDate), (CivilDate{2024, 7, 3}));
    EXPECT_EQ(CivilFromDate(r.arrivalFromDate), (CivilDate{2024, 9, 4}));
    EXPECT_EQ(CivilFromDate(r.arrivalToDate), (CivilDate{2024, 10, 9}));
    EXPECT_EQ(CivilFromDate(r.deliveryDate), (CivilDate{2024, 9, 25}));
    EXPECT_EQ(r.elapsedDays, 21);
    // 21 days elapsed is 3 weeks and 0 days, with the weeks padded to " 3".
    EXPECT_EQ(r.pregnantLine, " 3 weeks and 0 Days");
    EXPECT_EQ(r.signText, "Libra");
    // dddd gives the weekday's name, dd the two-digit day, mmmm the month's name and yyyy the
    // year, all taken from the English names.
    EXPECT_EQ(FormatDate("dddd dd mmmm yyyy", r.deliveryDate, DateNames::english()), "Wednesday 25 September 2024");
}

TEST(Gestation, LeapDayDelivery)
{
    // 29 February 2024 as the delivery date: 25 May 2023 + 280.
    const DateValue lmp = DateFromCivil(2023, 5, 25);
    const GestationResults r = ComputeGestation(lmp, lmp, true);
    EXPECT_EQ(CivilFromDate(r.deliveryDate), (CivilDate{2024, 2, 29}));
    // mmdd pads month and day to two digits each.
    EXPECT_EQ(FormatDate("mmdd", r.deliveryDate, DateNames::english()), "0229");
    EXPECT_EQ(r.signText, "Pisces");
}

} // namespace
