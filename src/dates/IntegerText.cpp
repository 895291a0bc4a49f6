/*
 * Parses integer text the way the settings store does. The public parser strips leading spaces and
 * one sign, then chooses hexadecimal or decimal by the prefix. It hands the digits to a helper
 * that rejects any other character and any value too wide for 32 bits. The reader wraps the parser
 * with a default value.
 */
#include "dates/IntegerText.h"

namespace orvana {

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hexadecimal text names a bit pattern; values above 0xFFFFFFFF do not fit it.
std::optional<std::int32_t> ParseHexDigits(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        // Checking before the shift rejects a ninth significant digit, while leading zeros keep
        // value at 0 and pass, so "$000000001" is 1.
        if (digit < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // Negating the unsigned pattern wraps modulo 2^32 without overflow: "-$1" becomes 0xFFFFFFFF,
    // which reads as -1.
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimalDigits(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // The magnitude may reach 2^31 only for a negative number.
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint32_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // This is magnitude·10 + digit ≤ limit rearranged so nothing overflows. For "-2147483648",
        // the last step checks 214748364 against (2147483648 − 8) / 10 = 214748364, passes, and
        // gives INT32_MIN; without the minus the limit is 2147483647 and the same digits fail.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

} // namespace

std::optional<std::int32_t> ParseIntegerText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::string_view rest = text.substr(pos);
    // "$", "x" or "X" right after the sign marks hexadecimal, and "0x" is checked next, so "0" or
    // "012" fall through to decimal.
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        return ParseHexDigits(rest.substr(1), negative);
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        return ParseHexDigits(rest.substr(2), negative);
    return ParseDecimalDigits(rest, negative);
}

std::int32_t ReadIntegerText(std::string_view text, std::int32_t defaultValue)
{
    return ParseIntegerText(text).value_or(defaultValue);
}

} // namespace orvana
