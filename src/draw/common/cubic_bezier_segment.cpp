/*
 * Converts a segment to and from a JSON object with one entry per point, and to text. Reading from
 * a map goes through the record overload, and toJson is built from writeJson, so each direction
 * has a single place that names the keys.
 */
#include "draw/common/cubic_bezier_segment.h"

namespace vandrel {

CubicBezierSegment CubicBezierSegment::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

CubicBezierSegment CubicBezierSegment::fromJson(const JsonRecord& record)
{
    // An absent key yields an empty map, from which the point reads as zeros.
    const auto point = [&record](const char* key) { return Pt::fromJson(record.getMapOrEmpty(key)); };
    const Pt pp = point("pp");
    const Pt pc = point("pc");
    const Pt nc = point("nc");
    const Pt np = point("np");
    return {pp, pc, nc, np};
}

JsonValue CubicBezierSegment::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void CubicBezierSegment::writeJson(JsonWriter& out) const
{
    out.beginObject();
    // Pointers avoid copying the points; the order listed is the order written.
    for (const auto& [key, point] : {std::pair{"pp", &pp_}, {"pc", &pc_}, {"nc", &nc_}, {"np", &np_}}) {
        out.key(key);
        point->writeJson(out);
    }
    out.endObject();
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
