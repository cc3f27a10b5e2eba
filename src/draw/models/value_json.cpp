#include "draw/models/value_json.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace vandrel {

namespace {

// A map of reals in the given order.
JsonValue realMap(std::initializer_list<std::pair<const char*, double>> entries)
{
    JsonValue out = JsonValue::object();
    for (const auto& [key, value] : entries)
        putReal(out, key, value);
    return out;
}

} // namespace

JsonValue offsetToJson(const QPointF& offset)
{
    return realMap({{"dx", offset.x()}, {"dy", offset.y()}});
}

QPointF offsetFromJson(const JsonMap& map)
{
    return {map.getDouble("dx", 0.0), map.getDouble("dy", 0.0)};
}

JsonValue alignmentToJson(const Alignment& alignment)
{
    return realMap({{"x", alignment.x()}, {"y", alignment.y()}});
}

Alignment alignmentFromJson(const JsonMap& map)
{
    const double x = map.getDouble("x", 0.0);
    const double y = map.getDouble("y", 0.0);
    return {x, y};
}

JsonValue marginToJson(const QMarginsF& margin)
{
    return realMap({{"left", margin.left()}, {"top", margin.top()}, {"right", margin.right()}, {"bottom", margin.bottom()}});
}

QMarginsF marginFromJson(const JsonMap& map)
{
    const double left = map.getDouble("left", 0.0);
    const double top = map.getDouble("top", 0.0);
    const double right = map.getDouble("right", 0.0);
    const double bottom = map.getDouble("bottom", 0.0);
    return {left, top, right, bottom};
}

JsonValue sizeToJson(const QSizeF& size)
{
    return realMap({{"width", size.width()}, {"height", size.height()}});
}

QSizeF sizeFromJson(const JsonMap& map)
{
    const double width = map.getDouble("width", 100.0);
    const double height = map.getDouble("height", 100.0);
    return {width, height};
}

JsonValue textAlignVerticalToJson(const TextAlignVertical& align)
{
    return realMap({{"y", align.y()}});
}

TextAlignVertical textAlignVerticalFromJson(const JsonMap& map)
{
    return TextAlignVertical(map.getDouble("y", 0.0));
}

JsonValue fontWeightToJson(int weight)
{
    JsonValue out = JsonValue::object();
    out["value"] = weight;
    return out;
}

int fontWeightFromJson(const JsonMap& map)
{
    const auto weight = map.getIntOr("value");
    if (!weight || *weight < 100 || *weight > 900 || *weight % 100 != 0)
        return 400;
    return static_cast<int>(*weight);
}

JsonValue fontStyleToJson(DrawFontStyle style)
{
    return enumToJson(style);
}

DrawFontStyle fontStyleFromJson(const JsonMap& map)
{
    return enumFromJson(map, DrawFontStyle::normal);
}

JsonValue textDecorationToJson(const std::vector<HtmlTextDecoration>& decoration)
{
    JsonValue names = JsonValue::array();
    for (HtmlTextDecoration d : decoration)
        names.push_back(enumName(d));
    JsonValue out = JsonValue::object();
    out["value"] = std::move(names);
    return out;
}

std::vector<HtmlTextDecoration> textDecorationFromJson(const std::optional<JsonList>& names)
{
    std::vector<HtmlTextDecoration> out;
    if (!names)
        return out;
    for (std::size_t i = 0; i < names->size(); ++i) {
        const JsonValue& entry = names->raw()[i];
        if (!entry.is_string())
            continue;
        const auto value = byNameOr<HtmlTextDecoration>(entry.get<std::string>());
        if (value && std::find(out.begin(), out.end(), *value) == out.end())
            out.push_back(*value);
    }
    return out;
}

void mergeJsonEntries(JsonValue& into, JsonValue from, bool overwrite)
{
    if (!from.is_object())
        return;
    for (auto it = from.begin(); it != from.end(); ++it) {
        auto existing = into.find(it.key());
        if (existing == into.end())
            into[it.key()] = std::move(it.value());
        else if (overwrite)
            *existing = std::move(it.value());
    }
}

} // namespace vandrel
