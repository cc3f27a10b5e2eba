#pragma once

#include "core/json.h"
#include "entities/color.h"

#include <array>
#include <optional>
#include <string>

namespace vandrel {

// A colour text template for display and copying. Tokens "{CF}" are replaced: the channel C is
// R, G, B, A (0..255), H (hue, whole degrees), S or L (HSL saturation and lightness times 255);
// the form F is H (upper-case hex, at least two digits), D (decimal), F (value / 255 with two
// decimals; for the hue: degrees with two decimals) or P (percent, no decimals; for the hue: of
// the full circle). Everything else is copied unchanged.
class ColorFormatter {
public:
    explicit ColorFormatter(std::string format) : format_(std::move(format)) {}

    const std::string& format() const { return format_; }

    std::string toCopy(const Color& color) const;
    // The text of one matched token such as "{RH}"; empty for an unknown channel or form.
    static std::string converter(const Color& color, const std::string& token);

    // The JSON form is the template text itself.
    JsonValue toJson() const { return JsonValue(format_); }
    static ColorFormatter fromJson(const JsonValue& json);

    bool operator==(const ColorFormatter&) const = default;

private:
    std::string format_;
};

// The display formats of the colour fields, in the order they are offered.
enum class ColorFormatType { rgb255, rgb1, rgb100, hex, hsl };

inline constexpr std::array<ColorFormatType, 5> kColorFormatTypes = {
    ColorFormatType::rgb255, ColorFormatType::rgb1, ColorFormatType::rgb100, ColorFormatType::hex,
    ColorFormatType::hsl};

// "rgb255"
const char* name(ColorFormatType type);
// "ColorFormatType.rgb255"
std::string toString(ColorFormatType type);
std::optional<ColorFormatType> colorFormatTypeFromName(const std::string& name);
// The short text ("RGB") and the long one ("RGBA (0-255)").
const char* shortLabel(ColorFormatType type);
const char* longLabel(ColorFormatType type);

// The colour in the standard HSL model: hue in degrees 0 up to 360, saturation and lightness 0..1.
struct HslComponents {
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};
HslComponents toHsl(const Color& color);

} // namespace vandrel
