#include "dates/IntegerText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> value = orvana::ParseIntegerText(text);

    if (orvana::ReadIntegerText(text, 17) != value.value_or(17))
        std::abort();
    // Whatever reads as a number must read the same when written back the way the store writes it.
    if (value && orvana::ParseIntegerText(std::to_string(*value)) != value)
        std::abort();
    return 0;
}
