#pragma once

#include "dates/DateValue.h"

#include <functional>

namespace orvana {

// Where the windows learn today's date. Tests fix it; the program reads the system's local date.
class Clock {
public:
    static DateValue today();
    // An empty function restores the system clock.
    static void setTodayProvider(std::function<DateValue()> provider);
};

} // namespace orvana
