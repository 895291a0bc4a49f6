#pragma once

#include "dates/DateValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvana {

// The user's short date format, filled by the windows from the locale so that this code stays
// free of any toolkit. The pattern uses "d"/"dd", "m"/"mm" and "yy"/"yyyy" (lower case) with the
// separator written out between them, e.g. "dd/mm/yyyy", "m/d/yyyy", "yyyy-mm-dd", "dd.mm.yyyy".
struct ShortDateFormat {
    std::string pattern = "dd/mm/yyyy";
    // The text between the numbers; blanks around it are optional when reading, and a separator
    // made of blanks only stands for one or more blanks.
    std::string separator = "/";
};

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// Whichever of day, month or year the pattern names first decides the order; month-day-year
// when it names none.
DateOrder ShortDateOrder(std::string_view pattern);

std::string WriteShortDate(DateValue date, const ShortDateFormat& format);

// Reads two or three numbers separated by the format's separator, blanks allowed before each
// number and each separator, in the order the pattern gives. Two numbers are day then month when
// the pattern names the day first, otherwise month then day, in the year of today. A year of one
// or two digits lies in the hundred years that begin fifty years before today's year. One
// trailing separator and trailing blanks are allowed; anything else left over, a missing number
// or an impossible date gives nullopt. Blanks are spaces.
std::optional<DateValue> ReadShortDate(std::string_view text, const ShortDateFormat& format, DateValue today);

} // namespace orvana
