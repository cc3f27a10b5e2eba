#include "draw/common/pt.h"

#include "draw/common/real_text.h"
#include "core/hash_combine.h"

#include <cmath>

namespace vandrel {

Pt Pt::fromJson(const JsonMap& map, double fallback)
{
    const double x = map.getDouble("x", fallback);
    const double y = map.getDouble("y", fallback);
    const double z = map.getDouble("z", fallback);
    return {x, y, z};
}

JsonValue Pt::toJson() const
{
    JsonValue json = JsonValue::object();
    putReal(json, "x", x_);
    putReal(json, "y", y_);
    putReal(json, "z", z_);
    return json;
}

Pt Pt::abs() const
{
    // fabs also turns -0.0 into 0.0.
    return {std::fabs(x_), std::fabs(y_), std::fabs(z_)};
}

std::size_t Pt::hash() const
{
    return hashFields(x_, y_, z_);
}

std::string Pt::toString() const
{
    return "Pt(" + realText(x_) + ", " + realText(y_) + ", " + realText(z_) + ")";
}

std::ostream& operator<<(std::ostream& os, const Pt& p)
{
    return os << p.toString();
}

} // namespace vandrel
