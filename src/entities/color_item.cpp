/*
 * Holds an observable colour whose HSB components and alpha are the primary values, with RGB as a
 * cache filled on demand. HSB and alpha setters go through setComponent, which empties the cache;
 * RGB setters go through updateFromColor, which fills it. Both finish their changes before
 * notifying, so listeners read a consistent item.
 */
#include "entities/color_item.h"

#include "core/hash_combine.h"

namespace vandrel {

ColorItem::ColorItem(const HSBColor& hsb)
    : hue_(hsb.hue), saturation_(hsb.saturation), brightness_(hsb.brightness), alpha_(hsb.alpha)
{
}

ColorItem::ColorItem(const Color& color) : ColorItem(toHSBColor(color)) {}

void ColorItem::setComponent(double& field, double value)
{
    if (value == field)
        return;
    // The cache must be emptied before listeners run, or one that calls color() would get the
    // previous colour.
    field = value;
    cachedColor_.reset();
    notifyListeners();
}

void ColorItem::setAlpha(double value)
{
    setComponent(alpha_, value);
}
void ColorItem::setHue(double value)
{
    setComponent(hue_, value);
}
void ColorItem::setSaturation(double value)
{
    setComponent(saturation_, value);
}
void ColorItem::setBrightness(double value)
{
    setComponent(brightness_, value);
}

const Color& ColorItem::color() const
{
    // The returned reference points into the cache, so copy the colour if it is needed after a
    // later setter call.
    if (!cachedColor_)
        cachedColor_ = hsb().toColor();
    return *cachedColor_;
}

void ColorItem::updateFromColor(const Color& color)
{
    // Caching the edited colour itself spares the channel just set a round trip through HSB.
    cachedColor_ = color;
    const HSBColor hsb = toHSBColor(color);
    hue_ = hsb.hue;
    saturation_ = hsb.saturation;
    brightness_ = hsb.brightness;
    notifyListeners();
}

void ColorItem::setRed(std::int64_t value)
{
    if (value != red())
        updateFromColor(color().withRed(static_cast<double>(value) / 255.0));
}
void ColorItem::setGreen(std::int64_t value)
{
    if (value != green())
        updateFromColor(color().withGreen(static_cast<double>(value) / 255.0));
}
void ColorItem::setBlue(std::int64_t value)
{
    if (value != blue())
        updateFromColor(color().withBlue(static_cast<double>(value) / 255.0));
}

bool ColorItem::operator==(const ColorItem& other) const
{
    return hue_ == other.hue_ && saturation_ == other.saturation_ && brightness_ == other.brightness_ &&
           alpha_ == other.alpha_;
}

std::size_t ColorItem::hash() const
{
    return hashFields(hue_, saturation_, brightness_, alpha_);
}

std::string ColorItem::toString() const
{
    return "ColorItem(" + hsb().toString() + ")";
}

} // namespace vandrel
