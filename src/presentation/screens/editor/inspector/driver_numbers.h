#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vandrel::driver_numbers {

// How the inspector's number boxes read what the user types. Each takes the whole text (spaces
// around it allowed) or nothing: partly numeric text, not-a-number and infinities are refused, so
// no such value reaches a drawing.

// A decimal number: "12", "-0.5", "1e3".
std::optional<double> parseDecimal(const QString& text);
// A whole number only ("1.5" is refused).
std::optional<std::int64_t> parseInteger(const QString& text);
// A decimal number with every "%" removed first ("150%" reads 150).
std::optional<double> parsePercent(const QString& text);

// How they show a number.
// Fixed point with two decimals: 1.5 → "1.50".
QString twoDecimals(double value);
// Two decimals, trailing zeros and then a trailing point dropped: 1.5 → "1.5", 2 → "2".
QString trimmed(double value);
// Rounded to a whole number: 12.7 → "13".
QString noDecimals(double value);
QString integer(std::int64_t value);

// Scrub steps: the number and the horizontal movement in logical pixels to the next number.
// One unit per pixel.
double perPixel(double value, double dx);
// A hundredth per pixel.
double hundredth(double value, double dx);
// One up for a movement to the right, one down otherwise (no movement included).
std::int64_t unit(std::int64_t value, double dx);

} // namespace vandrel::driver_numbers
