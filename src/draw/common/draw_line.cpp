/*
 * Measures from a point to a segment by clamping its projection to the ends.
 */
#include "draw/common/draw_line.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

double DrawLine::distanceToPoint(const Pt& p) const
{
    const Pt v = end_ - start_;
    const Pt w = p - start_;
    const double c = v.x() * v.x() + v.y() * v.y();
    // Testing c avoids 0 / 0. From (0, 0) to (10, 0), point (13, 4) clamps 1.3 to 1: distance 5.
    const double t = c > 0.0 ? std::clamp((w.x() * v.x() + w.y() * v.y()) / c, 0.0, 1.0) : 0.0;
    const Pt d = p - (start_ + v * t);
    return std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
}

} // namespace vandrel
