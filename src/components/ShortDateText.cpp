#include "components/ShortDateText.h"

#include "components/DateConversion.h"

#include <QLocale>

namespace orvana {

QString ShortDateText::write(DateValue date)
{
    return QLocale().toString(ToQDate(date), QLocale::ShortFormat);
}

std::optional<DateValue> ShortDateText::read(const QString& text, DateValue)
{
    const QDate date = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
    if (!date.isValid())
        return std::nullopt;
    return ToDateValue(date);
}

} // namespace orvana
