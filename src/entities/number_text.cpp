#include "entities/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vandrel {

std::string realText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

std::string hexText(std::int64_t value, int minDigits)
{
    const bool negative = value < 0;
    const auto magnitude = negative ? static_cast<unsigned long long>(-(value + 1)) + 1ULL
                                    : static_cast<unsigned long long>(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", minDigits, magnitude);
    return (negative ? "-" : "") + std::string(buffer);
}

} // namespace vandrel
