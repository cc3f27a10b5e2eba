#pragma once

#include "draw/models/driver.h"
#include "entities/color.h"
#include "entities/color_formatter.h"
#include "entities/color_item.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vandrel {

// One editable channel of a colour display format, bound to a colour item, which it keeps alive:
// any change of the item notifies it. T is the value the field shows and takes: std::int64_t, double or (for hexadecimal
// channels) QString.
template <class T>
class DriverColorFormat : public Driver<T> {
public:
    using Get = std::function<T(const ColorItem&)>;
    // Applies a typed value; answers the value applied, or none when it was rejected.
    using Apply = std::function<std::optional<T>(ColorItem&, const T&)>;

    DriverColorFormat(std::shared_ptr<ColorItem> item, Get get, Apply apply)
        : Driver<T>(
              item, [get](ColorItem& owner) { return get(owner); }, *item,
              [apply](ColorItem& owner, T value) { apply(owner, value); }),
          item_(std::move(item)), apply_(std::move(apply))
    {
    }

    std::optional<T> apply(const T& value) { return apply_(*item_, value); }

    // Applies text typed into the field. Text that is not a value of the channel's kind changes
    // nothing and answers none: a typo never turns a channel to 0.
    std::optional<T> applyText(const QString& text);

    const std::shared_ptr<ColorItem>& item() const { return item_; }

private:
    std::shared_ptr<ColorItem> item_;
    Apply apply_;
};

template <>
std::optional<std::int64_t> DriverColorFormat<std::int64_t>::applyText(const QString& text);
template <>
std::optional<double> DriverColorFormat<double>::applyText(const QString& text);
template <>
std::optional<QString> DriverColorFormat<QString>::applyText(const QString& text);

using ColorChannelDriver = std::variant<std::shared_ptr<DriverColorFormat<std::int64_t>>,
                                        std::shared_ptr<DriverColorFormat<double>>,
                                        std::shared_ptr<DriverColorFormat<QString>>>;

// The text of a channel's current value as its field shows it: integers in decimal, reals with two
// decimals at most ("0.5", "1"), hexadecimal text as it is.
QString channelText(const ColorChannelDriver& channel);
// Applies typed text to a channel (see DriverColorFormat::applyText); answers whether it took it.
bool applyChannelText(const ColorChannelDriver& channel, const QString& text);

// A display format of colours: a template of the colour template language ("{RD}, {GD}, …") and the
// four channel fields that edit a colour item in that format.
class ColorFormat {
public:
    using ChannelFactory = std::function<std::vector<ColorChannelDriver>(const std::shared_ptr<ColorItem>&)>;

    ColorFormat(ColorFormatType type, QString textTemplate, ChannelFactory channels);

    // The shared format of each type, made on first use.
    static const ColorFormat& formatRgb255();
    static const ColorFormat& formatRgb1();
    static const ColorFormat& formatRgb100();
    static const ColorFormat& formatHEX();
    static const ColorFormat& formatHSL();
    static const ColorFormat& of(ColorFormatType type);

    ColorFormatType type() const { return type_; }
    const QString& textTemplate() const { return template_; }

    // The colour's one-line text: every token of the template replaced.
    QString toText(const Color& color) const;
    // Four new channel fields bound to the item, in the format's order (R, G, B, A; for hex A, R,
    // G, B; for HSL H, S, L, A).
    std::vector<ColorChannelDriver> channels(const std::shared_ptr<ColorItem>& item) const { return channels_(item); }

private:
    ColorFormatType type_;
    QString template_;
    ChannelFactory channels_;
};

// The standard HSL saturation and lightness (0..1) of an item's hue, saturation and brightness, and
// the way back (hue is the same in both models).
struct HslSaturationLightness {
    double saturation = 0.0;
    double lightness = 0.0;
};
HslSaturationLightness hslOf(double hsbSaturation, double brightness);
// HSB saturation and brightness.
std::pair<double, double> hsbOf(double hslSaturation, double lightness);

} // namespace vandrel
