#pragma once

#include "dates/DateNames.h"
#include "dates/DateValue.h"

#include <string>
#include <string_view>

namespace orvana {

// Writes a date by a pattern: "d"/"dd" day without/with leading zero, "m"/"mm" month likewise,
// "mmmm" month name, "dddd" weekday name, "yy"/"yyyy" year; every other character is copied.
std::string FormatDate(std::string_view pattern, DateValue date, const DateNames& names);

} // namespace orvana
