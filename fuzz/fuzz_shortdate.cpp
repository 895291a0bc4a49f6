#include "dates/ShortDateFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::array<orvana::ShortDateFormat, 6> kFormats{{
    {"dd/mm/yyyy", "/"},
    {"m/d/yyyy", "/"},
    {"yyyy-mm-dd", "-"},
    {"d.m.yy", "."},
    {"dd mm yyyy", " "},
    {"yyyy. m. d.", ". "},
}};

// Today in the first, an ordinary and the last year, so that the year window reaches past both ends.
const std::array<orvana::DateValue, 3> kTodays{
    orvana::DateFromCivil(1, 3, 1),
    orvana::DateFromCivil(2026, 6, 15),
    orvana::DateFromCivil(9999, 12, 31),
};

} // namespace

// The first byte picks the format and today; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const orvana::ShortDateFormat& format = kFormats[data[0] % kFormats.size()];
    const orvana::DateValue today = kTodays[data[0] / kFormats.size() % kTodays.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::optional<orvana::DateValue> date = orvana::ReadShortDate(text, format, today);
    if (!date)
        return 0;
    if (*date < orvana::kMinDateValue || *date > orvana::kMaxDateValue)
        std::abort();
    // Four-digit years are written as they are, so every date read must come back unchanged.
    if (format.pattern.find("yyyy") != std::string::npos &&
        orvana::ReadShortDate(orvana::WriteShortDate(*date, format), format, today) != date)
        std::abort();
    return 0;
}
