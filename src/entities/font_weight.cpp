/*
 * Converts weights and postures to text, and numbers to weights, using the enumerators' own
 * values: 700 finds w700, while 450 finds none.
 */
#include "entities/font_weight.h"

namespace vandrel {

std::optional<FontWeight> fontWeightFromValue(int value)
{
    for (FontWeight w : kFontWeights)
        if (weightValue(w) == value)
            return w;
    return std::nullopt;
}

std::string toString(FontWeight weight)
{
    return "FontWeight.w" + std::to_string(weightValue(weight));
}

std::string toString(FontStyle style)
{
    return style == FontStyle::italic ? "FontStyle.italic" : "FontStyle.normal";
}

} // namespace vandrel
