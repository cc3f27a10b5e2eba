#pragma once

#include <string>

namespace vandrel {

// A real as records print it: the shortest text that reads back to the same number, always with a
// fraction or an exponent ("1.0", "0.5", "1e-7", "1.5e+21"), "NaN", "Infinity".
std::string realText(double value);

} // namespace vandrel
