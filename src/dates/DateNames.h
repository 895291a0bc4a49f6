#pragma once

#include <array>
#include <string>

namespace orvana {

// Month and weekday names of the user's locale, filled by the windows (from QLocale) so that the
// date code itself stays free of any toolkit.
struct DateNames {
    std::array<std::string, 12> longMonthNames; // January first
    std::array<std::string, 7> longDayNames;    // Sunday first

    static DateNames english();
};

} // namespace orvana
