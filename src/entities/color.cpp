/*
 * Converts a colour of four doubles to and from QColor and JSON. Both JSON writers end in
 * writeJson and both readers in the JsonRecord overload of fromJson, so a change to the fields
 * belongs in those two.
 */
#include "entities/color.h"

#include "core/hash_combine.h"
#include "entities/number_text.h"

#include <algorithm>

namespace vandrel {

namespace {
// QColor widens an 8-bit channel k to k * 257, so a multiple of 257 is turned back into k / 255.
// For example 32896 gives 128 / 255, while 32897 gives 32897 / 65535.
double channel16(int value)
{
    return value % 257 == 0 ? (value / 257) / 255.0 : value / 65535.0;
}
double clamp01(double value)
{
    return value >= 0.0 ? std::min(value, 1.0) : 0.0; // NaN lands on 0
}
} // namespace

Color Color::fromQColor(const QColor& color)
{
    const QRgba64 c = color.rgba64();
    return Color{channel16(c.alpha()), channel16(c.red()), channel16(c.green()), channel16(c.blue())};
}

QColor Color::toQColor() const
{
    // Clamping comes first because QColor::fromRgbF expects components within 0..1.
    return QColor::fromRgbF(static_cast<float>(clamp01(r)), static_cast<float>(clamp01(g)),
                            static_cast<float>(clamp01(b)), static_cast<float>(clamp01(a)));
}

JsonValue Color::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void Color::writeJson(JsonWriter& out) const
{
    out.beginObject();
    out.real("r", r);
    out.real("g", g);
    out.real("b", b);
    out.real("a", a);
    out.endObject();
}

Color Color::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

Color Color::fromJson(const JsonRecord& record)
{
    Color color;
    color.a = record.getDouble("a", 1.0);
    color.r = record.getDouble("r", 0.0);
    color.g = record.getDouble("g", 0.0);
    color.b = record.getDouble("b", 0.0);
    return color;
}

std::string Color::toString() const
{
    return "Color(a: " + realText(a) + ", r: " + realText(r) + ", g: " + realText(g) + ", b: " + realText(b) + ")";
}

std::size_t Color::hash() const
{
    return hashFields(a, r, g, b);
}

} // namespace vandrel
