#pragma once

#include "dates/DateValue.h"

#include <QString>

#include <optional>

namespace orvana {

// A date as the user's short date format writes it, and read back by the same format.
class ShortDateText {
public:
    static QString write(DateValue date);
    static std::optional<DateValue> read(const QString& text, DateValue today);
};

} // namespace orvana
