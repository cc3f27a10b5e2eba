#pragma once

#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "entities/int_cast.h"

#include <QColor>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrel {

// An sRGB colour as four reals, alpha, red, green and blue, each normally in 0..1. Kept as doubles
// so that a stored 0.3 reads back as 0.3; QColor (16-bit channels) is made only for painting.
struct Color {
    double a = 0.0;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    static constexpr Color argb(double a, double r, double g, double b) { return Color{a, r, g, b}; }
    static constexpr Color rgb(double r, double g, double b, double a = 1.0) { return Color{a, r, g, b}; }
    // 0xAARRGGBB, each channel divided by 255.
    static constexpr Color fromArgb32(std::uint32_t argb)
    {
        return Color{((argb >> 24) & 0xFF) / 255.0, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                     (argb & 0xFF) / 255.0};
    }
    // Each channel's low 8 bits divided by 255.
    static constexpr Color fromArgb8(std::int64_t a, std::int64_t r, std::int64_t g, std::int64_t b)
    {
        return Color{(a & 0xFF) / 255.0, (r & 0xFF) / 255.0, (g & 0xFF) / 255.0, (b & 0xFF) / 255.0};
    }
    // An 8-bit QColor comes back exactly (k / 255); finer channels as k / 65535.
    static Color fromQColor(const QColor& color);

    static constexpr Color transparent() { return Color{0.0, 0.0, 0.0, 0.0}; }
    static constexpr Color black() { return Color{1.0, 0.0, 0.0, 0.0}; }
    static constexpr Color white() { return Color{1.0, 1.0, 1.0, 1.0}; }

    // The component times 255, truncated toward zero (see truncateToInt64 for NaN and huge values).
    std::int64_t alphaInt() const { return truncateToInt64(a * 255.0); }
    std::int64_t redInt() const { return truncateToInt64(r * 255.0); }
    std::int64_t greenInt() const { return truncateToInt64(g * 255.0); }
    std::int64_t blueInt() const { return truncateToInt64(b * 255.0); }

    constexpr Color withAlpha(double value) const { return Color{value, r, g, b}; }
    constexpr Color withRed(double value) const { return Color{a, value, g, b}; }
    constexpr Color withGreen(double value) const { return Color{a, r, value, b}; }
    constexpr Color withBlue(double value) const { return Color{a, r, g, value}; }

    // For painting; components outside 0..1 are clamped.
    QColor toQColor() const;

    // {"r","g","b","a"}, reals.
    JsonValue toJson() const;
    void writeJson(JsonWriter& out) const;
    // Reads "a" (default 1.0), then "r", "g", "b" (default 0.0); a missing, null or non-real member
    // is reported through the JSON error hook and takes its default. Never fails.
    static Color fromJson(const JsonMap& map);
    static Color fromJson(const JsonRecord& record);

    // "Color(a: 1.0, r: 0.5, g: 0.0, b: 0.0)"
    std::string toString() const;

    // Exact comparison of the four components (NaN never equal).
    bool operator==(const Color&) const = default;
    std::size_t hash() const;
};

} // namespace vandrel

template <>
struct std::hash<vandrel::Color> {
    std::size_t operator()(const vandrel::Color& c) const { return c.hash(); }
};
