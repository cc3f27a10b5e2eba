/*
 * Formats through std::to_chars, which without a precision gives the shortest digits that
 * round-trip, then patches the text: a fixed result gains a fraction, an exponent loses its
 * leading zeros.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vandrel {

std::string realText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";

    char buffer[64];
    const double magnitude = std::fabs(value);
    // Plain digits in the usual range, an exponent for very small and very large numbers.
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto format = fixed ? std::chars_format::fixed : std::chars_format::scientific;
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (error != std::errc())
        return "NaN";
    std::string text(buffer, end);
    if (fixed) {
        // Whole numbers come out bare: 3 gives "3" and becomes "3.0", and negative zero keeps its
        // sign as "-0.0".
        if (text.find('.') == std::string::npos)
            text += ".0";
        return text;
    }
    // "1e-07" -> "1e-7", "1.5e+21" stays.
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0];
    // Index 0 is the sign; the bound keeps at least one digit, so "-07" gives "-7".
    std::size_t digits = 1;
    while (digits + 1 < exponent.size() && exponent[digits] == '0')
        ++digits;
    return mantissa + "e" + sign + exponent.substr(digits);
}

} // namespace vandrel
