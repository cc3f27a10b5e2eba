#pragma once

#include <cstdint>
#include <string>

namespace vandrel {

// The text form of a real in record descriptions: the shortest text that reads back as the same
// value, with ".0" on whole numbers ("1.0", "0.3", "-2.5", "NaN", "Infinity").
std::string realText(double value);

// Upper-case hexadecimal, left-padded with "0" to at least `minDigits` digits.
std::string hexText(std::int64_t value, int minDigits);

} // namespace vandrel
