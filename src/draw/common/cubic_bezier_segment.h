#pragma once

#include "core/json.h"
#include "draw/common/cubic_curve.h"
#include "draw/common/pt.h"

#include <optional>
#include <ostream>
#include <string>

namespace vandrel {

// One cubic piece of a bezier or pen line: start point, its control, the end point's control, end
// point. In a chain a segment's end point is the next segment's start point. Immutable.
class CubicBezierSegment {
public:
    CubicBezierSegment(const Pt& pp, const Pt& pc, const Pt& nc, const Pt& np) : pp_(pp), pc_(pc), nc_(nc), np_(np) {}

    // "pp", "pc", "nc", "np"; a missing or unreadable point reads as (0, 0, 0), reported.
    static CubicBezierSegment fromJson(const JsonMap& map);
    static CubicBezierSegment fromJson(const JsonRecord& record);

    const Pt& pp() const { return pp_; }
    const Pt& pc() const { return pc_; }
    const Pt& nc() const { return nc_; }
    const Pt& np() const { return np_; }

    // The curve through the four points, for the nearest parameter and the point at a parameter.
    CubicCurve curve() const { return CubicCurve(pp_, pc_, nc_, np_); }

    JsonValue toJson() const;
    void writeJson(JsonWriter& out) const;
    // Note the order: the next (end) control first, then the previous (start) control.
    CubicBezierSegment copyWith(const Pt& nextControl, const Pt& previousControl,
                                const std::optional<Pt>& prevPoint = std::nullopt,
                                const std::optional<Pt>& nextPoint = std::nullopt) const
    {
        return {prevPoint.value_or(pp_), previousControl, nextControl, nextPoint.value_or(np_)};
    }

    bool operator==(const CubicBezierSegment&) const = default;
    std::string toString() const;

private:
    Pt pp_;
    Pt pc_;
    Pt nc_;
    Pt np_;
};

std::ostream& operator<<(std::ostream& os, const CubicBezierSegment& s);

} // namespace vandrel
