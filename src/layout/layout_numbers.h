#pragma once

#include <cmath>
#include <cstdint>

// The number rules of the layout arithmetic, in one place.
namespace vandrel::layout_numbers {

// Larger and smaller of two reals; a NaN operand wins, and 0 and -0 count as equal.
inline double maxReal(double a, double b)
{
    if (std::isnan(a))
        return a;
    if (std::isnan(b))
        return b;
    return a < b ? b : a;
}

inline double minReal(double a, double b)
{
    if (std::isnan(a))
        return a;
    if (std::isnan(b))
        return b;
    return b < a ? b : a;
}

// The value within [low, high]; a NaN value becomes high.
inline double clampReal(double value, double low, double high)
{
    if (std::isnan(value))
        return high;
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// Whole pixels never come near this; it keeps a runaway size from overflowing.
inline constexpr double kWholeLimit = 1e15;

// A real as a whole number, truncated toward zero; NaN gives 0, the infinities the limit.
inline std::int64_t toWhole(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= kWholeLimit)
        return static_cast<std::int64_t>(kWholeLimit);
    if (value <= -kWholeLimit)
        return -static_cast<std::int64_t>(kWholeLimit);
    return static_cast<std::int64_t>(std::trunc(value));
}

// A real rounded to a whole number, halves away from zero.
inline std::int64_t roundWhole(double value)
{
    return toWhole(std::round(value));
}

template <class T>
int signOf(T value)
{
    return (T(0) < value) - (value < T(0));
}

} // namespace vandrel::layout_numbers
