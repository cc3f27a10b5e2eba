#include "draw/models/crop_rect.h"

#include "draw/common/real_text.h"

#include <cmath>

namespace vandrel {

CropRect CropRect::fromJson(const JsonMap& map)
{
    const double left = map.getDouble("left", 0.0);
    const double top = map.getDouble("top", 0.0);
    const double width = map.getDouble("width", 0.0);
    const double height = map.getDouble("height", 0.0);
    const double rotation = map.getDouble("rotation", 0.0);
    return fromLTWH(left, top, width, height, rotation);
}

bool CropRect::isEmpty() const
{
    const double w = width();
    const double h = height();
    return w == 0.0 || h == 0.0 || !std::isfinite(w) || !std::isfinite(h);
}

JsonValue CropRect::toJson() const
{
    JsonValue json = JsonValue::object();
    putReal(json, "left", left());
    putReal(json, "top", top());
    putReal(json, "width", width());
    putReal(json, "height", height());
    putReal(json, "rotation", rotation_);
    return json;
}

std::string CropRect::toString() const
{
    return "CropRect(rect: Rect.fromLTRB(" + realText(left()) + ", " + realText(top()) + ", " + realText(right()) +
           ", " + realText(bottom()) + "), rotation: " + realText(rotation_) + ")";
}

std::ostream& operator<<(std::ostream& os, const CropRect& c)
{
    return os << c.toString();
}

} // namespace vandrel
