#include "components/Clock.h"

#include "components/DateConversion.h"

#include <QDate>

namespace orvana {

namespace {
std::function<DateValue()>& provider()
{
    static std::function<DateValue()> p;
    return p;
}
} // namespace

DateValue Clock::today()
{
    if (const auto& p = provider())
        return p();
    return ToDateValue(QDate::currentDate());
}

void Clock::setTodayProvider(std::function<DateValue()> p)
{
    provider() = std::move(p);
}

} // namespace orvana
