#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vandrel {

// A real truncated toward zero; a value that is not finite gives 0 and one past the 64-bit range is
// held at +-9e18, so the conversion is always defined.
inline std::int64_t truncateToInt64(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(value, -9.0e18, 9.0e18));
}

// a + b, held at the 64-bit range's ends where the sum would leave it.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

} // namespace vandrel
