/*
 * Fills colour templates by replacing four-character tokens with channel values, and names the
 * display formats. toCopy scans the template and hands each matched token to converter, which
 * picks the channel, then the form. Hue and the HSL channels come from toHsl; the others come from
 * the truncated integer channels of Color. No state changes while formatting.
 */
#include "entities/color_formatter.h"

#include "entities/enum_names.h"
#include "entities/hsb_color.h"
#include "entities/int_cast.h"
#include "entities/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vandrel {

namespace {

// strchr also finds the terminating null of its string, so a null character has to be ruled out
// first.
bool isChannel(char c)
{
    return c != '\0' && std::strchr("RGBAHSL", c) != nullptr;
}
bool isForm(char c)
{
    return c != '\0' && std::strchr("HDFP", c) != nullptr;
}

std::string fixed2(double value)
{
    char buffer[64];
    // snprintf cuts a very long number to fit the buffer instead of writing past its end.
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// No decimals, halves away from zero.
std::string rounded(double value)
{
    return std::to_string(truncateToInt64(std::round(value)));
}

// Upper-case hex of at least two characters (a sign counts, as in "-5").
std::string hex2(std::int64_t value)
{
    std::string text = value < 0 ? "-" + hexText(-value, 1) : hexText(value, 1);
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
    return text;
}

} // namespace

HslComponents toHsl(const Color& color)
{
    const double r = color.r, g = color.g, b = color.b;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    HslComponents hsl;
    // A NaN from hueSixths means there is no hue and becomes 0, which keeps NaN out of the
    // conversions in converter. Otherwise sixths of the circle become degrees: 2 gives 120.
    const double hue = hueSixths(color);
    hsl.hue = std::isnan(hue) ? 0.0 : 60.0 * hue;
    // At lightness 1 the divisor below is zero, hence the extra test. For the channels 1.0, 0.5,
    // 0.5 the spread is 0.5 and the lightness 0.75, so saturation is 0.5 / (1 - 0.5) = 1.
    hsl.lightness = (max + min) / 2.0;
    // A grey (no spread between the channels) has no saturation, black and white included.
    if (delta != 0.0 && hsl.lightness != 1.0)
        hsl.saturation = std::clamp(delta / (1.0 - std::abs(2.0 * hsl.lightness - 1.0)), 0.0, 1.0);
    return hsl;
}

std::string ColorFormatter::converter(const Color& color, const std::string& token)
{
    // The form is the second character from the end, so on an empty token the index size() - 2
    // would wrap round. In "{R}" both lookups read R, which is no form, and the result is empty.
    if (token.size() < 3)
        return {};
    const char channel = token[1];
    const char form = token[token.size() - 2];

    if (channel == 'H') {
        // The hue prints in degrees: whole degrees for D, H and P, degrees with two decimals for F.
        const double degrees = toHsl(color).hue;
        const std::int64_t whole = truncateToInt64(degrees);
        switch (form) {
        case 'H':
            return hex2(whole);
        case 'D':
            return std::to_string(whole);
        case 'F':
            // Degrees are cut to steps of 1/255 before printing: 210.5 becomes 53677 / 255, which
            // prints as "210.50".
            return fixed2(static_cast<double>(truncateToInt64(degrees * 255.0)) / 255.0);
        case 'P':
            return rounded(static_cast<double>(whole) / 360.0 * 100.0);
        default:
            return {};
        }
    }

    std::int64_t value = 0;
    switch (channel) {
    case 'R':
        value = color.redInt();
        break;
    case 'G':
        value = color.greenInt();
        break;
    case 'B':
        value = color.blueInt();
        break;
    case 'A':
        value = color.alphaInt();
        break;
    case 'S':
        value = truncateToInt64(toHsl(color).saturation * 255.0);
        break;
    case 'L':
        value = truncateToInt64(toHsl(color).lightness * 255.0);
        break;
    default:
        return {};
    }
    // All forms start from the truncated integer, not the real component. A red of 0.5 is 127.5,
    // cut to 127, and prints as "7F", "127", "0.50" or "50".
    switch (form) {
    case 'H':
        return hex2(value);
    case 'D':
        return std::to_string(value);
    case 'F':
        return fixed2(static_cast<double>(value) / 255.0);
    case 'P':
        return rounded(static_cast<double>(value) / 255.0 * 100.0);
    default:
        return {};
    }
}

std::string ColorFormatter::toCopy(const Color& color) const
{
    std::string out;
    out.reserve(format_.size() + 16);
    std::size_t i = 0;
    while (i < format_.size()) {
        // The length test keeps the lookahead inside the template. A brace that opens no token is
        // copied alone and scanning resumes at the next character, so "{{RD}" gives a brace
        // followed by the red value.
        if (format_[i] == '{' && i + 3 < format_.size() && isChannel(format_[i + 1]) && isForm(format_[i + 2]) &&
            format_[i + 3] == '}') {
            out += converter(color, format_.substr(i, 4));
            i += 4;
        } else {
            out += format_[i++];
        }
    }
    return out;
}

ColorFormatter ColorFormatter::fromJson(const JsonValue& json)
{
    // Checking the kind first makes a wrong value fail with the project's own exception type, not
    // the JSON library's.
    if (!json.is_string())
        throw JsonTypeException(Json(json), "String", jsonKindName(json));
    return ColorFormatter(json.get<std::string>());
}

const char* name(ColorFormatType type)
{
    switch (type) {
    case ColorFormatType::rgb255:
        return "rgb255";
    case ColorFormatType::rgb1:
        return "rgb1";
    case ColorFormatType::rgb100:
        return "rgb100";
    case ColorFormatType::hex:
        return "hex";
    case ColorFormatType::hsl:
        return "hsl";
    }
    return "";
}

std::string toString(ColorFormatType type)
{
    return std::string("ColorFormatType.") + name(type);
}

std::optional<ColorFormatType> colorFormatTypeFromName(const std::string& text)
{
    return enumFromName(kColorFormatTypes, text);
}

// Three types share "RGB", so this text cannot identify a type; longLabel tells them apart.
const char* shortLabel(ColorFormatType type)
{
    switch (type) {
    case ColorFormatType::rgb255:
    case ColorFormatType::rgb1:
    case ColorFormatType::rgb100:
        return "RGB";
    case ColorFormatType::hex:
        return "HEX";
    case ColorFormatType::hsl:
        return "HSL";
    }
    return "";
}

const char* longLabel(ColorFormatType type)
{
    switch (type) {
    case ColorFormatType::rgb255:
        return "RGBA (0-255)";
    case ColorFormatType::rgb1:
        return "RGBA (0-1)";
    case ColorFormatType::rgb100:
        return "RGBA (0-100)";
    case ColorFormatType::hex:
        return "HEX";
    case ColorFormatType::hsl:
        return "HSL";
    }
    return "";
}

} // namespace vandrel
