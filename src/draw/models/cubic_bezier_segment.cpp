/*
 * Reads and writes a segment's four points as JSON objects under the keys pp, pc, nc and np, and
 * prints them in that order.
 */
#include "draw/models/cubic_bezier_segment.h"

namespace vandrel {

CubicBezierSegment CubicBezierSegment::fromJson(const JsonMap& map)
{
    // A missing key becomes an empty object, which leaves the coordinates to Pt::fromJson.
    const auto point = [&map](const char* key) { return Pt::fromJson(map.getMap(key, JsonValue::object())); };
    const Pt pp = point("pp");
    const Pt pc = point("pc");
    const Pt nc = point("nc");
    const Pt np = point("np");
    // All four have the same type, so a swapped pair would still compile.
    return {pp, pc, nc, np};
}

JsonValue CubicBezierSegment::toJson() const
{
    JsonValue json = JsonValue::object();
    json["pp"] = pp_.toJson();
    json["pc"] = pc_.toJson();
    json["nc"] = nc_.toJson();
    json["np"] = np_.toJson();
    return json;
}

std::string CubicBezierSegment::toString() const
{
    return "CubicBezierSegment(" + pp_.toString() + ", " + pc_.toString() + ", " + nc_.toString() + ", " +
           np_.toString() + ")";
}

std::ostream& operator<<(std::ostream& os, const CubicBezierSegment& s)
{
    return os << s.toString();
}

} // namespace vandrel
