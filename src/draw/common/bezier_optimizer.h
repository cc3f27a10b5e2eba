#pragma once

#include "draw/common/pt.h"
#include "draw/common/cubic_bezier_segment.h"

#include <array>
#include <vector>

namespace vandrel {

// One fitted segment, in order along the polyline.
struct CurveInfo {
    CubicBezierSegment segment;
    bool operator==(const CurveInfo&) const = default;
};

// Turns the polyline of a pen stroke into a short chain of smooth cubic segments: fit one cubic
// with its end tangents fixed by least squares, measure the worst deviation, and split the
// polyline at the worst point until every piece fits within a unit. Stateless.
class BezierOptimizer {
public:
    // Empty for fewer than two points. Only x and y are used; the end points of the result are the
    // input points themselves, the points made here have z = 0. Repeated consecutive points are
    // dropped first; when no two distinct points remain the result is the one segment (p, p, p, p).
    static std::vector<CurveInfo> fitCurve(const std::vector<Pt>& points);

    // The approximate arc length at t = 0, 0.1, ..., 1 as a fraction of the whole.
    using RelativeDistances = std::array<double, 11>;
    static RelativeDistances mapTtoRelativeDistances(const CubicBezierSegment& segment);
    // The curve parameter at a fraction of the length; NaN when the table has no place for it.
    static double findT(double param, const RelativeDistances& dist);
};

} // namespace vandrel
