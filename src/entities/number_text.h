#pragma once

#include "core/number_text.h"

#include <cstdint>
#include <string>

namespace vandrel {

// Upper-case hexadecimal, left-padded with "0" to at least `minDigits` digits.
std::string hexText(std::int64_t value, int minDigits);

} // namespace vandrel
