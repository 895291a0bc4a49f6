/*
 * Reads and writes short numeric dates. Writing hands the pattern to FormatDate. Reading scans the
 * text for two or three numbers between separators and lets the pattern's first field letter
 * decide which number is day, month or year. It then fills in a missing year or widens a short one
 * from today, and validates the date before converting it. The scanner keeps one position, and
 * each of its steps moves it only on success.
 */
#include "dates/ShortDateFormat.h"

#include "dates/DateNames.h"
#include "dates/FormatDate.h"

namespace orvana {

namespace {

// Larger than any day, month or year that can be valid; numbers stop growing there.
constexpr int kNumberCap = 100000;

struct ScannedNumber {
    int value = 0;
    // Counts every digit read, leading zeros included; this count, not the value, decides whether
    // a year is widened from today.
    std::size_t digits = 0;
};

class ShortDateScanner {
public:
    ShortDateScanner(std::string_view text, std::string_view separator) : m_text(text), m_separator(separator) {}

    std::size_t position() const { return m_pos; }
    void reset(std::size_t pos) { m_pos = pos; }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    std::optional<ScannedNumber> number()
    {
        // Works on a copy of the position, so leading blanks are consumed only when a number
        // follows them.
        std::size_t pos = m_pos;
        while (pos < m_text.size() && m_text[pos] == ' ')
            ++pos;
        ScannedNumber result;
        while (pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9') {
            // Once the value reaches the cap, further digits are counted but not added, so a long
            // run of digits cannot overflow int and still fails validation later.
            if (result.value < kNumberCap)
                result.value = result.value * 10 + (m_text[pos] - '0');
            ++result.digits;
            ++pos;
        }
        if (result.digits == 0)
            return std::nullopt;
        m_pos = pos;
        return result;
    }

    bool separator()
    {
        const std::size_t start = m_pos;
        skipBlanks();
        if (m_separator.empty()) // a blank separator: the blanks themselves
            return m_pos > start;
        // With "/" as separator, both " / " and "/" pass: blanks before it are skipped here, and
        // blanks after it are skipped by the next number.
        if (m_text.substr(m_pos).starts_with(m_separator)) {
            m_pos += m_separator.size();
            return true;
        }
        // Putting the position back returns the blanks skipped on the way, so a failed separator
        // consumes nothing.
        m_pos = start;
        return false;
    }

    bool atEnd() const { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    std::string_view m_separator;
    std::size_t m_pos = 0;
};

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // Only spaces are trimmed; text made only of blanks gives an empty view, which the scanner
    // takes as a blank separator.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The year in [currentYear - 50, currentYear + 49] that ends in the same two digits.
int WindowedYear(int twoDigits, int currentYear)
{
    const int windowStart = currentYear - 50;
    // Example: with current year 2024 the window starts at 1974, so 23 maps to 1974 + 49 = 2023,
    // 73 to 2073 and 74 to 1974; the double % keeps the offset within 0..99 when the difference is
    // negative.
    const int offset = ((twoDigits - windowStart) % 100 + 100) % 100;
    return windowStart + offset;
}

} // namespace

DateOrder ShortDateOrder(std::string_view pattern)
{
    // Upper case counts as well, and the first of d, m or y met wins, so "yyyy-mm-dd" gives
    // year-month-day.
    for (const char c : pattern) {
        switch (c) {
        case 'd':
        case 'D':
            return DateOrder::DayMonthYear;
        case 'y':
        case 'Y':
            return DateOrder::YearMonthDay;
        case 'm':
        case 'M':
            return DateOrder::MonthDayYear;
        default:
            break;
        }
    }
    return DateOrder::MonthDayYear;
}

std::string WriteShortDate(DateValue date, const ShortDateFormat& format)
{
    // Short formats hold numbers only, so no names are needed.
    static const DateNames kNoNames;
    return FormatDate(format.pattern, date, kNoNames);
}

std::optional<DateValue> ReadShortDate(std::string_view text, const ShortDateFormat& format, DateValue today)
{
    // The format's separator is trimmed first, so "/ " reads as "/" and " " becomes the blank
    // separator.
    ShortDateScanner scan(text, TrimBlanks(format.separator));
    const auto first = scan.number();
    // Example with "dd/mm/yyyy": "5/3" reads 5, then "/", then 3, and finds no third number.
    if (!first || !scan.separator())
        return std::nullopt;
    const auto second = scan.number();
    if (!second)
        return std::nullopt;

    std::optional<ScannedNumber> third;
    // A third number is optional; when one is found, one more separator may follow it.
    if (scan.separator()) {
        const std::size_t afterSeparator = scan.position();
        third = scan.number();
        if (third)
            scan.separator();
        else
            scan.reset(afterSeparator); // two numbers and a trailing separator
    }
    scan.skipBlanks();
    if (!scan.atEnd())
        return std::nullopt;

    const DateOrder order = ShortDateOrder(format.pattern);
    const int currentYear = CivilFromDate(today).year;
    int year = currentYear;
    int month = 0;
    int day = 0;
    if (!third) {
        day = order == DateOrder::DayMonthYear ? first->value : second->value;
        month = order == DateOrder::DayMonthYear ? second->value : first->value;
    } else {
        ScannedNumber yearNumber;
        switch (order) {
        case DateOrder::MonthDayYear:
            month = first->value;
            day = second->value;
            yearNumber = *third;
            break;
        case DateOrder::DayMonthYear:
            day = first->value;
            month = second->value;
            yearNumber = *third;
            break;
        case DateOrder::YearMonthDay:
            yearNumber = *first;
            month = second->value;
            day = third->value;
            break;
        }
        // The number of year digits decides: "5" and "05" are widened (to 2005 when the year is
        // 2024), while "2005" is taken as written and "024" gives year 24.
        year = yearNumber.digits <= 2 ? WindowedYear(yearNumber.value, currentYear) : yearNumber.value;
    }
    // Days such as 31 April, a month of 0 and years outside 1..9999 fail here.
    if (!IsValidCivilDate(year, month, day))
        return std::nullopt;
    return DateFromCivil(year, month, day);
}

} // namespace orvana
