#pragma once

#include <cstdint>

namespace orvana {

// Whole days since 30 December 1899 (day 0), the date type every window and report works in.
// A double so that it matches the stored and printed history of the program; only whole days occur.
using DateValue = double;

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// 1 January of year 1 and 31 December 9999: the range a date value may take.
inline constexpr DateValue kMinDateValue = -693593;
inline constexpr DateValue kMaxDateValue = 2958465;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidCivilDate(int year, int month, int day);

DateValue DateFromCivil(const CivilDate& civil);
DateValue DateFromCivil(int year, int month, int day);
CivilDate CivilFromDate(DateValue date);

// 0 = Sunday ... 6 = Saturday.
int DayOfWeek(DateValue date);

} // namespace orvana
