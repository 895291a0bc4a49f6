#pragma once

#include "dates/DateNames.h"
#include "dates/DateValue.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <string_view>

namespace orvana {

// Julian day of 30 December 1899, day 0 of a date value.
inline constexpr qint64 kJulianDayOfDateZero = 2415019;

inline DateValue ToDateValue(QDate date)
{
    return static_cast<DateValue>(date.toJulianDay() - kJulianDayOfDateZero);
}

inline QDate ToQDate(DateValue value)
{
    return QDate::fromJulianDay(static_cast<qint64>(value) + kJulianDayOfDateZero);
}

// Month and weekday names of the given locale (the user's, by default).
DateNames LocaleDateNames(const QLocale& locale = QLocale());

// FormatDate with the user's locale names, as a QString.
QString FormatDateText(std::string_view pattern, DateValue date);

} // namespace orvana
