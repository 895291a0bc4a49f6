/*
 * Converts between date values, counted in days from 30 December 1899, and year-month-day. It also
 * answers leap-year, month-length, validity and weekday questions. The civil conversions go
 * through days counted from 1 March of year 0. A fixed offset then moves those counts from 1
 * January 1970 onto the date-value scale. Fractions of a day are floored before any conversion.
 */
#include "dates/DateValue.h"

#include <cmath>

namespace orvana {

namespace {

// Days from 1 March of year 0 in the proleptic Gregorian calendar (H. Hinnant's civil algorithms).

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Moving January and February into the previous year puts the leap day at the end of the
    // shifted year; for example, 1 Jan 1970 gives y 1969, era 4, yoe 369, doy 306 and doe 135080,
    // and 4·146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468; // days since 1 Jan 1970
}

constexpr std::int64_t kDays1970To1899 = 25569; // 30 Dec 1899 lies 25569 days before 1 Jan 1970

} // namespace

bool IsLeapYear(int year)
{
    // 1900 is not a leap year and 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 gives 0 days, so IsValidCivilDate fails, since it needs a day of at
    // least 1.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidCivilDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

DateValue DateFromCivil(int year, int month, int day)
{
    return static_cast<DateValue>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                  kDays1970To1899);
}

DateValue DateFromCivil(const CivilDate& civil)
{
    return DateFromCivil(civil.year, civil.month, civil.day);
}

CivilDate CivilFromDate(DateValue date)
{
    // Example: date 0 gives z 693899, era 4, doe 109511, yoe 299, doy 304, mp 9, day 30, month 12
    // and year 1899.
    std::int64_t z = static_cast<std::int64_t>(std::floor(date)) - kDays1970To1899 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // In the March-based count, months 1 and 2 belong to the next calendar year, hence y + (m <=
    // 2).
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int DayOfWeek(DateValue date)
{
    // Day 0 (30 Dec 1899) was a Saturday.
    const auto days = static_cast<std::int64_t>(std::floor(date));
    // C++ % keeps the sign of the dividend, so adding 7 and taking the remainder again keeps
    // negative days in 0..6; for example, day −1 gives 5, a Friday.
    const auto r = static_cast<int>(((days + 6) % 7 + 7) % 7);
    return r;
}

} // namespace orvana
