#include "components/DateConversion.h"

#include "dates/FormatDate.h"

namespace orvana {

DateNames LocaleDateNames(const QLocale& locale)
{
    DateNames names;
    for (int m = 1; m <= 12; ++m)
        names.longMonthNames[static_cast<std::size_t>(m - 1)] = locale.monthName(m, QLocale::LongFormat).toStdString();
    // QLocale counts Monday as 1 and Sunday as 7; the names start on Sunday.
    for (int d = 0; d < 7; ++d)
        names.longDayNames[static_cast<std::size_t>(d)] =
            locale.dayName(d == 0 ? 7 : d, QLocale::LongFormat).toStdString();
    return names;
}

QString FormatDateText(std::string_view pattern, DateValue date)
{
    static const DateNames names = LocaleDateNames();
    return QString::fromStdString(FormatDate(pattern, date, names));
}

} // namespace orvana
