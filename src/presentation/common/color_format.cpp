/*
 * Presents one colour item as a list of editable channels in five notations, and prints whole
 * colours in the same notations. A ColorFormat pairs a text template with a factory that wraps the
 * shared item in drivers, each holding a getter and an apply function. Typed text is parsed by
 * applyText and handed to apply, where an empty result means it was refused; channelText goes the
 * other way. Because the drivers share the item, an edit through one shows when another is next
 * read.
 */
#include "presentation/common/color_format.h"

#include "entities/int_cast.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

using Int = std::int64_t;
using IntChannel = DriverColorFormat<Int>;
using RealChannel = DriverColorFormat<double>;
using TextChannel = DriverColorFormat<QString>;

// std::round takes halves away from zero, so alpha 0.5 times 255, or 127.5, becomes 128.
Int roundInt(double value)
{
    return truncateToInt64(std::round(value));
}
// Cuts the fraction off: a hue of 0.999 is 359.64 degrees and shows as 359.
Int truncInt(double value)
{
    return truncateToInt64(value);
}
// std::clamp passes a NaN through unchanged, so the argument has to be a number; applyText refuses
// typed text that is not finite.
double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}
Int clamp255(Int value)
{
    return std::clamp<Int>(value, 0, 255);
}

// Pads to at least two digits, so 10 becomes "0A". Two is only a minimum: a value above 255 would
// come out with three.
QString hex2(Int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Empty or malformed text gives no value. The length is not limited: "1FF" parses as 511, and the
// callers clamp it.
std::optional<Int> parseHex(const QString& text)
{
    bool ok = false;
    const Int value = text.trimmed().toLongLong(&ok, 16);
    return ok ? std::optional<Int>(value) : std::nullopt;
}

// The item's red, green or blue (0..255, truncated) and its setter.
struct Rgb {
    // Member pointers let one loop body serve all three colours in each notation.
    Int (ColorItem::*get)() const;
    void (ColorItem::*set)(Int);
};
constexpr Rgb kRed{&ColorItem::red, &ColorItem::setRed};
constexpr Rgb kGreen{&ColorItem::green, &ColorItem::setGreen};
constexpr Rgb kBlue{&ColorItem::blue, &ColorItem::setBlue};

template <class Channel>
std::shared_ptr<Channel> make(const std::shared_ptr<ColorItem>& item, typename Channel::Get get,
                              typename Channel::Apply apply)
{
    return std::make_shared<Channel>(item, std::move(get), std::move(apply));
}

// rgb255: R, G, B truncated 0..255; A rounded 0..255.
std::vector<ColorChannelDriver> rgb255Channels(const std::shared_ptr<ColorItem>& item)
{
    // The channels are listed in the order of the fields in the format's text template, here with
    // alpha last.
    std::vector<ColorChannelDriver> out;
    // The lambdas capture rgb by value because they live on in the drivers, long after the list in
    // this loop is gone.
    for (const Rgb& rgb : {kRed, kGreen, kBlue})
        out.push_back(make<IntChannel>(
            item, [rgb](const ColorItem& c) { return (c.*rgb.get)(); },
            [rgb](ColorItem& c, const Int& v) -> std::optional<Int> {
                (c.*rgb.set)(clamp255(v));
                // Answers the clamped value, so a typed 300 comes back as 255.
                return clamp255(v);
            }));
    out.push_back(make<IntChannel>(
        item, [](const ColorItem& c) { return roundInt(c.alpha() * 255.0); },
        [](ColorItem& c, const Int& v) -> std::optional<Int> {
            // Dividing by 255 here matches the rounding in the getter: 128 is stored as about
            // 0.502 and reads as 128 again.
            c.setAlpha(clamp01(static_cast<double>(v) / 255.0));
            return v;
        }));
    return out;
}

// rgb1: R, G, B as the truncated 8-bit value over 255; A as it is.
std::vector<ColorChannelDriver> rgb1Channels(const std::shared_ptr<ColorItem>& item)
{
    std::vector<ColorChannelDriver> out;
    // A typed 0.5 becomes 127.5 and is rounded, so the item receives 128, which is about 0.502;
    // apply still answers the 0.5 as typed.
    for (const Rgb& rgb : {kRed, kGreen, kBlue})
        out.push_back(make<RealChannel>(
            item, [rgb](const ColorItem& c) { return static_cast<double>((c.*rgb.get)()) / 255.0; },
            [rgb](ColorItem& c, const double& v) -> std::optional<double> {
                (c.*rgb.set)(clamp255(roundInt(v * 255.0)));
                return v;
            }));
    out.push_back(make<RealChannel>(
        item, [](const ColorItem& c) { return c.alpha(); },
        [](ColorItem& c, const double& v) -> std::optional<double> {
            c.setAlpha(clamp01(v));
            return v;
        }));
    return out;
}

// rgb100: percent, rounded.
std::vector<ColorChannelDriver> rgb100Channels(const std::shared_ptr<ColorItem>& item)
{
    std::vector<ColorChannelDriver> out;
    // Rounding in both directions keeps typed percentages stable: 50 becomes 127.5 and is passed
    // on as 128, and 128/255 is 50.2 percent, shown as 50.
    for (const Rgb& rgb : {kRed, kGreen, kBlue})
        out.push_back(make<IntChannel>(
            item, [rgb](const ColorItem& c) { return roundInt(static_cast<double>((c.*rgb.get)()) / 255.0 * 100.0); },
            [rgb](ColorItem& c, const Int& v) -> std::optional<Int> {
                (c.*rgb.set)(clamp255(roundInt(static_cast<double>(v) * 255.0 / 100.0)));
                return v;
            }));
    out.push_back(make<IntChannel>(
        item, [](const ColorItem& c) { return roundInt(c.alpha() * 100.0); },
        [](ColorItem& c, const Int& v) -> std::optional<Int> {
            c.setAlpha(clamp01(static_cast<double>(v) / 100.0));
            return v;
        }));
    return out;
}

// hex: A, R, G, B as two upper-case hexadecimal digits; the text is parsed here.
std::vector<ColorChannelDriver> hexChannels(const std::shared_ptr<ColorItem>& item)
{
    std::vector<ColorChannelDriver> out;
    // Alpha leads here, unlike in the other notations, to match the template of formatHEX.
    out.push_back(make<TextChannel>(
        item, [](const ColorItem& c) { return hex2(roundInt(c.alpha() * 255.0)); },
        [](ColorItem& c, const QString& v) -> std::optional<QString> {
            const auto n = parseHex(v);
            // Returns before the setter, so text that is not hexadecimal leaves the item as it
            // was.
            if (!n)
                return std::nullopt;
            c.setAlpha(clamp01(static_cast<double>(*n) / 255.0));
            return v;
        }));
    for (const Rgb& rgb : {kRed, kGreen, kBlue})
        out.push_back(make<TextChannel>(
            item, [rgb](const ColorItem& c) { return hex2((c.*rgb.get)()); },
            [rgb](ColorItem& c, const QString& v) -> std::optional<QString> {
                const auto n = parseHex(v);
                if (!n)
                    return std::nullopt;
                (c.*rgb.set)(clamp255(*n));
                // Answers the text as typed, not tidied: "f" sets 15, which the getter would write
                // as "0F".
                return v;
            }));
    return out;
}

// hsl: hue in degrees; HSL saturation and lightness and alpha in percent, each truncated.
std::vector<ColorChannelDriver> hslChannels(const std::shared_ptr<ColorItem>& item)
{
    std::vector<ColorChannelDriver> out;
    out.push_back(make<IntChannel>(
        item, [](const ColorItem& c) { return truncInt(c.hue() * 360.0); },
        [](ColorItem& c, const Int& v) -> std::optional<Int> {
            // Degrees are clamped, not wrapped: 370 counts as 360 and -10 as 0.
            c.setHue(clamp01(static_cast<double>(v) / 360.0));
            return v;
        }));
    // The item works in HSB, where changing one HSL value can move both saturation and brightness.
    // Both are therefore read first, the given one is replaced, and the pair is converted back and
    // written. Setting lightness to 0 or 100 also drops the saturation to 0, so a later change of
    // lightness gives a grey.
    const auto setHsl = [](ColorItem& c, std::optional<double> saturation, std::optional<double> lightness) {
        const HslSaturationLightness hsl = hslOf(c.saturation(), c.brightness());
        const auto [s, b] = hsbOf(saturation.value_or(hsl.saturation), lightness.value_or(hsl.lightness));
        c.setSaturation(s);
        c.setBrightness(b);
    };
    out.push_back(make<IntChannel>(
        item, [](const ColorItem& c) { return truncInt(hslOf(c.saturation(), c.brightness()).saturation * 100.0); },
        [setHsl](ColorItem& c, const Int& v) -> std::optional<Int> {
            setHsl(c, std::clamp<double>(static_cast<double>(v), 0.0, 100.0) / 100.0, std::nullopt);
            return v;
        }));
    out.push_back(make<IntChannel>(
        item, [](const ColorItem& c) { return truncInt(hslOf(c.saturation(), c.brightness()).lightness * 100.0); },
        [setHsl](ColorItem& c, const Int& v) -> std::optional<Int> {
            setHsl(c, std::nullopt, std::clamp<double>(static_cast<double>(v), 0.0, 100.0) / 100.0);
            return v;
        }));
    out.push_back(make<IntChannel>(
        item, [](const ColorItem& c) { return truncInt(c.alpha() * 100.0); },
        [](ColorItem& c, const Int& v) -> std::optional<Int> {
            c.setAlpha(std::clamp<double>(static_cast<double>(v), 0.0, 100.0) / 100.0);
            return v;
        }));
    return out;
}

} // namespace

template <>
std::optional<Int> DriverColorFormat<Int>::applyText(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    Int value = trimmed.toLongLong(&ok);
    if (!ok) {
        // A real typed into a whole-number channel counts rounded.
        const double real = trimmed.toDouble(&ok);
        // Qt accepts "inf" and "nan" as numbers, so a successful parse is not enough. A value such
        // as "2.6" passes and counts as 3.
        if (!ok || !std::isfinite(real))
            return std::nullopt;
        value = roundInt(real);
    }
    return apply(value);
}

template <>
std::optional<double> DriverColorFormat<double>::applyText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return apply(value);
}

template <>
std::optional<QString> DriverColorFormat<QString>::applyText(const QString& text)
{
    // No parsing at this level: the hexadecimal channels read the text in their own apply
    // functions.
    return apply(text);
}

QString channelText(const ColorChannelDriver& channel)
{
    return std::visit(
        [](const auto& driver) -> QString {
            const auto value = driver->getValue();
            using V = std::decay_t<decltype(value)>;
            // The type decides at compile time. Reals are rounded to two decimals, and the 'g'
            // format drops trailing zeros, so 128/255 shows as 0.5.
            if constexpr (std::is_same_v<V, QString>)
                return value;
            else if constexpr (std::is_same_v<V, double>)
                return QString::number(std::round(value * 100.0) / 100.0, 'g', 15);
            else
                return QString::number(value);
        },
        channel);
}

bool applyChannelText(const ColorChannelDriver& channel, const QString& text)
{
    // False means that the text was refused, either by the parser or by the channel itself.
    return std::visit([&text](const auto& driver) { return driver->applyText(text).has_value(); }, channel);
}

// Saturation 0.5 and brightness 0.8 give lightness 0.8 * 0.75 = 0.6, a range of 0.4, and HSL
// saturation 0.2 / 0.4 = 0.5. Black and white have a range of 0 and get saturation 0 instead of a
// division by zero.
HslSaturationLightness hslOf(double hsbSaturation, double brightness)
{
    const double lightness = brightness * (1.0 - hsbSaturation / 2.0);
    const double range = std::min(lightness, 1.0 - lightness);
    return {range <= 0.0 ? 0.0 : clamp01((brightness - lightness) / range), lightness};
}

// The inverse of hslOf: saturation 0.5 and lightness 0.6 give brightness 0.6 + 0.5 * 0.4 = 0.8 and
// saturation 2 * (1 - 0.75) = 0.5. Black is handled apart because it would divide by zero.
std::pair<double, double> hsbOf(double hslSaturation, double lightness)
{
    const double brightness = lightness + hslSaturation * std::min(lightness, 1.0 - lightness);
    const double saturation = brightness <= 0.0 ? 0.0 : clamp01(2.0 * (1.0 - lightness / brightness));
    return {saturation, clamp01(brightness)};
}

ColorFormat::ColorFormat(ColorFormatType type, QString textTemplate, ChannelFactory channels)
    : type_(type), template_(std::move(textTemplate)), channels_(std::move(channels))
{
}

QString ColorFormat::toText(const Color& color) const
{
    return QString::fromStdString(ColorFormatter(template_.toStdString()).toCopy(color));
}

// Like its siblings below, made on first use and kept until the program ends, so callers may hold
// on to the reference.
const ColorFormat& ColorFormat::formatRgb255()
{
    static const ColorFormat format(ColorFormatType::rgb255, QStringLiteral("{RD}, {GD}, {BD}, {AD}"), rgb255Channels);
    return format;
}
const ColorFormat& ColorFormat::formatRgb1()
{
    static const ColorFormat format(ColorFormatType::rgb1, QStringLiteral("{RF}, {GF}, {BF}, {AF}"), rgb1Channels);
    return format;
}
const ColorFormat& ColorFormat::formatRgb100()
{
    static const ColorFormat format(ColorFormatType::rgb100, QStringLiteral("{RP}, {GP}, {BP}, {AP}"), rgb100Channels);
    return format;
}
const ColorFormat& ColorFormat::formatHEX()
{
    static const ColorFormat format(ColorFormatType::hex, QStringLiteral("#{AH}{RH}{GH}{BH}"), hexChannels);
    return format;
}
const ColorFormat& ColorFormat::formatHSL()
{
    static const ColorFormat format(ColorFormatType::hsl, QStringLiteral("{HD}, {SD}, {LD}, {AD}"), hslChannels);
    return format;
}

const ColorFormat& ColorFormat::of(ColorFormatType type)
{
    switch (type) {
    case ColorFormatType::rgb255:
        return formatRgb255();
    case ColorFormatType::rgb1:
        return formatRgb1();
    case ColorFormatType::rgb100:
        return formatRgb100();
    case ColorFormatType::hex:
        return formatHEX();
    case ColorFormatType::hsl:
        return formatHSL();
    }
    // Reached by a value that the switch does not name, which is treated as rgb255.
    return formatRgb255();
}

} // namespace vandrel
