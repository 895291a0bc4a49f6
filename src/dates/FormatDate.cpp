/*
 * Renders a date through a pattern by walking it in runs of one repeated character. Runs of
 * lower-case d, m and y become the day, the month, the year or a name, and any other character is
 * copied. The date is split into year, month and day once. Weekday names are looked up through
 * DayOfWeek.
 */
#include "dates/FormatDate.h"

#include <cstdio>

namespace orvana {

namespace {

void AppendNumber(std::string& out, int value, int minDigits)
{
    char buffer[16];
    // "%0*d" pads with zeros to at least minDigits and never cuts, so 5 with two digits is "05".
    const int n = std::snprintf(buffer, sizeof buffer, "%0*d", minDigits, value);
    out.append(buffer, static_cast<std::size_t>(n));
}

std::size_t RunLength(std::string_view pattern, std::size_t pos)
{
    std::size_t end = pos;
    while (end < pattern.size() && pattern[end] == pattern[pos])
        ++end;
    return end - pos;
}

} // namespace

std::string FormatDate(std::string_view pattern, DateValue date, const DateNames& names)
{
    const CivilDate civil = CivilFromDate(date);
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Each pass consumes only as many letters as the field it writes, so the rest of a longer
        // run is handled on the next pass: "ddddd" gives the weekday name and then the one-digit
        // day. Upper-case letters are copied, not read as fields.
        const std::size_t run = RunLength(pattern, i);
        if (c == 'd') {
            if (run >= 4) {
                out += names.longDayNames[static_cast<std::size_t>(DayOfWeek(date))];
                i += 4;
            } else {
                const std::size_t used = run >= 2 ? 2 : 1;
                AppendNumber(out, civil.day, static_cast<int>(used));
                i += used;
            }
        } else if (c == 'm') {
            if (run >= 4) {
                out += names.longMonthNames[static_cast<std::size_t>(civil.month - 1)];
                i += 4;
            } else {
                const std::size_t used = run >= 2 ? 2 : 1;
                AppendNumber(out, civil.month, static_cast<int>(used));
                i += used;
            }
        } else if (c == 'y') {
            if (run >= 4) {
                AppendNumber(out, civil.year, 4);
                i += 4;
            } else if (run >= 2) {
                // Example: the year 2007 with "yy" gives 2007 % 100 = 7, written as "07".
                AppendNumber(out, civil.year % 100, 2);
                i += 2;
            } else {
                // A lone "y" is not a field and is copied as it stands.
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace orvana
