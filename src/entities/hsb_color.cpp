/*
 * Converts colours between RGB and hue, saturation and brightness. Both directions divide the hue
 * circle into six sectors: hueSixths finds the position from the largest channel, and toColor
 * picks the channel order from it.
 */
#include "entities/hsb_color.h"

#include "entities/int_cast.h"
#include "entities/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vandrel {

namespace {

// The remainder that is never negative.
double positiveMod(double value, double divisor)
{
    // std::fmod keeps the sign of the value, so -0.5 modulo 6 comes out as -0.5 and is lifted to
    // 5.5.
    const double m = std::fmod(value, divisor);
    return m < 0.0 ? m + divisor : m;
}

// Times 255, rounded half away from zero, low 8 bits kept.
double to8Bit(double component)
{
    return static_cast<double>(truncateToInt64(std::round(component * 255.0)) & 0xFF) / 255.0;
}

} // namespace

Color HSBColor::toColor() const
{
    const double h = hue;
    const double chroma = brightness * saturation;
    const double m = brightness - chroma;
    // The middle channel above the base m: it rises and falls within each pair of sectors. At hue
    // 1/12, 6h is 0.5, so x is half the chroma.
    const double x = chroma * (1.0 - std::abs(positiveMod(6.0 * h, 2.0) - 1.0));
    double r, g, b;
    if (h < 1.0 / 6.0) {
        r = chroma + m, g = x + m, b = m;
    } else if (h < 1.0 / 3.0) {
        r = x + m, g = chroma + m, b = m;
    } else if (h < 1.0 / 2.0) {
        r = m, g = chroma + m, b = x + m;
    } else if (h < 2.0 / 3.0) {
        r = m, g = x + m, b = chroma + m;
    } else if (h < 5.0 / 6.0) {
        r = x + m, g = m, b = chroma + m;
    } else {
        // Hue 1 lands here with x at 0, which gives the same red as hue 0.
        r = chroma + m, g = m, b = x + m;
    }
    return Color{to8Bit(alpha), to8Bit(r), to8Bit(g), to8Bit(b)};
}

std::string HSBColor::toString() const
{
    return "HSBColor{alpha: " + realText(alpha) + ", hue: " + realText(hue) + ", saturation: " + realText(saturation) +
           ", brightness: " + realText(brightness) + "}";
}

double hueSixths(const Color& color)
{
    const double r = color.r, g = color.g, b = color.b;
    const double max = std::max({r, g, b});
    const double delta = max - std::min({r, g, b});
    // A grey has no hue, and the divisions below need a delta other than zero.
    if (delta == 0.0)
        return 0.0;
    // Hues between magenta and red come out negative when blue exceeds green, hence the wrap into
    // 0 to 6.
    if (max == r)
        return positiveMod((g - b) / delta, 6.0);
    if (max == g)
        return (b - r) / delta + 2.0;
    return (r - g) / delta + 4.0;
}

HSBColor toHSBColor(const Color& color)
{
    const double max = std::max({color.r, color.g, color.b});
    const double delta = max - std::min({color.r, color.g, color.b});
    HSBColor hsb;
    hsb.alpha = color.a;
    hsb.hue = hueSixths(color) / 6.0;
    // Black has a maximum of 0, so its saturation is set without dividing.
    hsb.saturation = max == 0.0 ? 0.0 : delta / max;
    hsb.brightness = max;
    return hsb;
}

} // namespace vandrel
