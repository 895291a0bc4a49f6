#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvana {

// Reads a whole text as a 32-bit signed integer, the way the settings store reads its numbers:
// leading spaces, then an optional "+" or "-", then either decimal digits or "$", "x" or "0x"
// (either case) followed by hexadecimal digits (either case). Nothing may follow the digits.
//
// Decimal numbers must lie within the 32-bit range. Hexadecimal digits give a 32-bit pattern:
// up to 8 significant digits are accepted and values from $80000000 wrap to negative as two's
// complement ("$FFFFFFFF" is -1); a "-" negates that value modulo 2^32 ("-$1" is -1,
// "-$FFFFFFFF" is 1). More than 32 bits of hexadecimal value are out of range.
std::optional<std::int32_t> ParseIntegerText(std::string_view text);

// The parsed value, or defaultValue for empty text, other characters or a number out of range.
std::int32_t ReadIntegerText(std::string_view text, std::int32_t defaultValue);

} // namespace orvana
