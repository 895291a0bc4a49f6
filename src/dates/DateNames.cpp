#include "dates/DateNames.h"

namespace orvana {

DateNames DateNames::english()
{
    // January and Sunday come first, so DayOfWeek's 0 = Sunday and month − 1 index straight into
    // these arrays.
    return {{"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
             "November", "December"},
            {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
}

} // namespace orvana
