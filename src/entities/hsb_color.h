#pragma once

#include "entities/color.h"

#include <string>

namespace vandrel {

// A colour in the hue, saturation and brightness model; each component 0..1 (hue as a fraction of
// the full turn: 0 and 1 red, 1/3 green, 2/3 blue).
struct HSBColor {
    double alpha = 1.0;
    double hue = 0.0;
    double saturation = 0.0;
    double brightness = 0.0;

    // The RGB colour, every channel (alpha too) rounded to 8 bits.
    Color toColor() const;

    // "HSBColor{alpha: 1.0, hue: 0.5, saturation: 1.0, brightness: 1.0}"
    std::string toString() const;

    bool operator==(const HSBColor&) const = default;
};

// The HSB form of a colour; alpha is kept as it is. A grey has hue 0.
HSBColor toHSBColor(const Color& color);

// The hue in sixths of the full turn, 0 up to 6 (0 and 6 red, 2 green, 4 blue); 0 for a grey. The
// HSB and HSL models share it.
double hueSixths(const Color& color);

} // namespace vandrel
