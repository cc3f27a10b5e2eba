#include "draw/models/value_json.h"

namespace vandrel {

JsonValue offsetToJson(const QPointF& offset)
{
    JsonValue out = JsonValue::object();
    putReal(out, "dx", offset.x());
    putReal(out, "dy", offset.y());
    return out;
}

QPointF offsetFromJson(const JsonMap& map)
{
    return {map.getDouble("dx", 0.0), map.getDouble("dy", 0.0)};
}

JsonValue alignmentToJson(const Alignment& alignment)
{
    JsonValue out = JsonValue::object();
    putReal(out, "x", alignment.x());
    putReal(out, "y", alignment.y());
    return out;
}

Alignment alignmentFromJson(const JsonMap& map)
{
    const double x = map.getDouble("x", 0.0);
    const double y = map.getDouble("y", 0.0);
    return {x, y};
}

JsonValue marginToJson(const QMarginsF& margin)
{
    JsonValue out = JsonValue::object();
    putReal(out, "left", margin.left());
    putReal(out, "top", margin.top());
    putReal(out, "right", margin.right());
    putReal(out, "bottom", margin.bottom());
    return out;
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
    JsonValue out = JsonValue::object();
    putReal(out, "width", size.width());
    putReal(out, "height", size.height());
    return out;
}

QSizeF sizeFromJson(const JsonMap& map)
{
    const double width = map.getDouble("width", 100.0);
    const double height = map.getDouble("height", 100.0);
    return {width, height};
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
