#pragma once

#include <array>
#include <optional>
#include <string>

namespace vandrel {

// The nine standard font weights.
enum class FontWeight { w100 = 100, w200 = 200, w300 = 300, w400 = 400, w500 = 500, w600 = 600, w700 = 700,
                        w800 = 800, w900 = 900 };

inline constexpr std::array<FontWeight, 9> kFontWeights = {FontWeight::w100, FontWeight::w200, FontWeight::w300,
                                                           FontWeight::w400, FontWeight::w500, FontWeight::w600,
                                                           FontWeight::w700, FontWeight::w800, FontWeight::w900};

constexpr int weightValue(FontWeight weight)
{
    return static_cast<int>(weight);
}
// 0 for w100 up to 8 for w900.
constexpr int weightIndex(FontWeight weight)
{
    return weightValue(weight) / 100 - 1;
}
// The weight of exactly that value (100, 200, … 900); none for any other.
std::optional<FontWeight> fontWeightFromValue(int value);
// "FontWeight.w700"
std::string toString(FontWeight weight);

enum class FontStyle { normal, italic };

// "FontStyle.italic"
std::string toString(FontStyle style);

} // namespace vandrel
