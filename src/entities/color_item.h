#pragma once

#include "core/observable.h"
#include "entities/color.h"
#include "entities/hsb_color.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace vandrel {

// An observable colour held as hue, saturation, brightness and alpha (each 0..1); listeners receive
// the item itself. The RGB form is derived and cached until a component changes.
class ColorItem : public ObservableModel<ColorItem> {
public:
    explicit ColorItem(const HSBColor& hsb);
    // From an RGB colour (through its HSB form).
    explicit ColorItem(const Color& color);
    static std::shared_ptr<ColorItem> fromRGB(const Color& color) { return std::make_shared<ColorItem>(color); }

    // A new item with the same components and no listeners.
    std::shared_ptr<ColorItem> clone() const { return std::make_shared<ColorItem>(hsb()); }

    double alpha() const { return alpha_; }
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }
    HSBColor hsb() const { return HSBColor{alpha_, hue_, saturation_, brightness_}; }

    // Store a different value (NaN always counts as different), drop the cached colour and notify.
    // No clamping: callers keep the values in 0..1.
    void setAlpha(double value);
    void setHue(double value);
    void setSaturation(double value);
    void setBrightness(double value);

    // The RGB colour of the four components (8-bit channels), computed once per change.
    const Color& color() const;

    // The channel of `color` times 255, truncated.
    std::int64_t red() const { return color().redInt(); }
    std::int64_t green() const { return color().greenInt(); }
    std::int64_t blue() const { return color().blueInt(); }

    // Replace one channel (0..255) of the current colour, recompute hue, saturation and brightness
    // from the result (alpha stays) and notify; nothing when the channel already has that value.
    void setRed(std::int64_t value);
    void setGreen(std::int64_t value);
    void setBlue(std::int64_t value);

    // Equal when hue, saturation, brightness and alpha are exactly equal; the cache takes no part.
    bool operator==(const ColorItem& other) const;
    std::size_t hash() const;
    std::string toString() const override;

private:
    void setComponent(double& field, double value);
    void updateFromColor(const Color& color);

    double hue_;
    double saturation_;
    double brightness_;
    double alpha_;
    mutable std::optional<Color> cachedColor_;
};

} // namespace vandrel
