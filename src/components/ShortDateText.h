#pragma once

#include "dates/DateValue.h"
#include "dates/ShortDateFormat.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace orvana {

// A date as the user's short date format writes it, and read back by the same format.
class ShortDateText {
public:
    // The locale's order, separator and leading zeros. The year is always written with four digits:
    // a two-digit year would read back in another century for a date more than fifty years away.
    static ShortDateFormat formatOf(const QLocale& locale);

    static QString write(DateValue date, const QLocale& locale = QLocale());
    static std::optional<DateValue> read(const QString& text, DateValue today, const QLocale& locale = QLocale());
};

} // namespace orvana
