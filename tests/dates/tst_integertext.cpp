/*
 * Tests ParseIntegerText, which returns an optional int32, and ReadIntegerText, which falls back
 * to a given default, on the same rows. The rows accept leading spaces, one optional sign, and
 * decimal digits or hex digits after a $, x, X, 0x or 0X prefix. Decimal text must fit the int32
 * range, while hex takes up to 32 significant bits as a two's-complement pattern. A final test
 * feeds back the decimal and hex text of sample values.
 */
#include "dates/IntegerText.h"
#include "support/GTestSupport.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

using namespace orvana;

namespace {

constexpr std::int32_t kInvalid = 4242; // a default no row produces on its own
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A row's value is only checked when valid is true; invalid rows carry 0.
struct ParseCase {
    std::string name;
    std::string text;
    bool valid;
    std::int32_t value;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, Text)
{
    const ParseCase& row = GetParam();
    const std::optional<std::int32_t> parsed = ParseIntegerText(row.text);
    // ASSERT_EQ ends the test before *parsed could be read from an empty optional.
    ASSERT_EQ(parsed.has_value(), row.valid);
    if (row.valid) {
        EXPECT_EQ(*parsed, row.value);
        EXPECT_EQ(ReadIntegerText(row.text, kInvalid), row.value);
    } else {
        // On any rejected text, ReadIntegerText must return the caller's default unchanged.
        EXPECT_EQ(ReadIntegerText(row.text, kInvalid), kInvalid);
    }
}

// Hex is read as an unsigned 32-bit pattern: $80000000 gives kMin and $FFFFFFFF gives -1. A minus
// sign negates after that wrap, so -$FFFFFFFF is -(-1) = 1, and -0x80000000 wraps back to kMin.
INSTANTIATE_TEST_SUITE_P(
    Valid, Parse,
    testing::Values(ParseCase{"one", "1", true, 1}, ParseCase{"zero", "0", true, 0},
                    ParseCase{"leading zeros", "007", true, 7}, ParseCase{"negative", "-5", true, -5},
                    ParseCase{"plus sign", "+7", true, 7}, ParseCase{"leading blanks", "   12", true, 12},
                    ParseCase{"blanks before sign", "  -12", true, -12}, ParseCase{"max", "2147483647", true, kMax},
                    ParseCase{"min", "-2147483648", true, kMin},
                    ParseCase{"max with leading zeros", "0002147483647", true, kMax},

                    ParseCase{"dollar hex", "$1", true, 1}, ParseCase{"dollar hex lower digits", "$ff", true, 255},
                    ParseCase{"x hex", "x10", true, 16}, ParseCase{"X hex", "X10", true, 16},
                    ParseCase{"0x hex after blank", " 0x1F", true, 31},
                    ParseCase{"0X hex mixed case", "0X1f", true, 31}, ParseCase{"negative hex", "-$10", true, -16},
                    ParseCase{"plus hex", "+0x10", true, 16}, ParseCase{"hex max positive", "$7FFFFFFF", true, kMax},
                    ParseCase{"hex wraps to min", "$80000000", true, kMin},
                    ParseCase{"hex all ones is -1", "$FFFFFFFF", true, -1},
                    ParseCase{"negated all ones is 1", "-$FFFFFFFF", true, 1},
                    ParseCase{"negated min stays min", "-0x80000000", true, kMin},
                    ParseCase{"hex leading zeros beyond 8 digits", "$000000000001", true, 1}),
    [](const testing::TestParamInfo<ParseCase>& info) { return testName(info.param.name); });

// Rejected text includes anything after the digits, even a blank, and tabs in place of blanks.
// Decimal one past either end is rejected. Hex with more than 32 significant bits is rejected, as
// are hex digits without a prefix and a prefix anywhere but right after blanks and sign.
INSTANTIATE_TEST_SUITE_P(
    Invalid, Parse,
    testing::Values(ParseCase{"empty", "", false, 0}, ParseCase{"blank only", " ", false, 0},
                    ParseCase{"letters", "abc", false, 0}, ParseCase{"trailing blank", "1 ", false, 0},
                    ParseCase{"trailing letter", "12a", false, 0}, ParseCase{"sign only", "-", false, 0},
                    ParseCase{"double sign", "--1", false, 0}, ParseCase{"blank after sign", "- 1", false, 0},
                    ParseCase{"tab is not a blank", "\t1", false, 0}, ParseCase{"decimal point", "1.0", false, 0},
                    ParseCase{"above max", "2147483648", false, 0}, ParseCase{"below min", "-2147483649", false, 0},
                    ParseCase{"far above max", "99999999999999999999", false, 0},
                    ParseCase{"dollar alone", "$", false, 0}, ParseCase{"0x alone", "0x", false, 0},
                    ParseCase{"x alone", "-x", false, 0}, ParseCase{"hex digit outside range", "$1G", false, 0},
                    ParseCase{"hex above 32 bits", "$100000000", false, 0},
                    ParseCase{"hex far above 32 bits", "0xFFFFFFFFFFFFFFFF", false, 0},
                    ParseCase{"hex digits without prefix", "1F", false, 0}, ParseCase{"two prefixes", "$0x1", false, 0},
                    ParseCase{"prefix after zero", "00x1", false, 0},
                    ParseCase{"embedded zero byte", std::string{'1', '\0', '2'}, false, 0}),
    [](const testing::TestParamInfo<ParseCase>& info) { return testName(info.param.name); });

TEST(IntegerText, EveryValueRoundTripsThroughDecimalAndHex)
{
    // What the store writes (decimal text) must read back as itself, and the hex of the same bits too.
    const std::int32_t samples[] = {kMin, kMin + 1, -65536, -1, 0, 1, 9, 10, 255, 620, 65535, kMax - 1, kMax};
    for (const std::int32_t v : samples) {
        // Adds the sample value to any failure message from this iteration.
        SCOPED_TRACE(v);
        EXPECT_EQ(ParseIntegerText(std::to_string(v)), std::optional<std::int32_t>(v));
        char hex[16];
        // The cast to uint32 prints negative values as their bit pattern: -1 becomes $FFFFFFFF and
        // kMin becomes $80000000. The longest result, $ plus eight digits plus the terminator,
        // fits the 16-byte buffer.
        std::snprintf(hex, sizeof hex, "$%" PRIX32, static_cast<std::uint32_t>(v));
        EXPECT_EQ(ParseIntegerText(hex), std::optional<std::int32_t>(v)) << hex;
    }
}

} // namespace
