/*
 * Converts points to and from JSON and text. The map reader hands over to the record reader and
 * toJson to writeJson, so the keys are spelled in one place per direction.
 */
#include "draw/common/pt.h"

#include "draw/common/real_text.h"
#include "core/hash_combine.h"

#include <cmath>

namespace vandrel {

Pt Pt::fromJson(const JsonMap& map, double fallback)
{
    return readJsonMap(map, [fallback](const JsonRecord& record) { return fromJson(record, fallback); });
}

Pt Pt::fromJson(const JsonRecord& record, double fallback)
{
    // One fallback serves all three axes: a record holding only x = 2, read with fallback 1, gives
    // (2, 1, 1).
    const double x = record.getDouble("x", fallback);
    const double y = record.getDouble("y", fallback);
    const double z = record.getDouble("z", fallback);
    return {x, y, z};
}

JsonValue Pt::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void Pt::writeJson(JsonWriter& out) const
{
    // z is written even when it is 0.
    out.beginObject();
    out.real("x", x_);
    out.real("y", y_);
    out.real("z", z_);
    out.endObject();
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
