#pragma once

#include "dates/DateValue.h"

#include <QPoint>

namespace orvana {
class MonthCalendar;
}

namespace orvana::test {

// Fonts, style and palette as the program sets them up, so that widgets measure as they do for a user.
void SetUpLikeTheProgram();

// Today as the tests want it; restored to the system's date by ResetToday.
void SetToday(DateValue today);
void ResetToday();

} // namespace orvana::test
