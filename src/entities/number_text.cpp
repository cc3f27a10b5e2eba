/*
 * Writes a signed 64-bit number as a sign and a hexadecimal magnitude: -255 with four digits gives
 * "-00FF".
 */
#include "entities/number_text.h"

#include <cstdio>

namespace vandrel {

std::string hexText(std::int64_t value, int minDigits)
{
    const bool negative = value < 0;
    // Adding 1 before negating keeps INT64_MIN from overflowing.
    const auto magnitude = negative ? static_cast<unsigned long long>(-(value + 1)) + 1ULL
                                    : static_cast<unsigned long long>(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", minDigits, magnitude);
    std::string text(buffer);
    if (negative)
        text.insert(text.begin(), '-');
    return text;
}

} // namespace vandrel
