/*
 * Measures offsets with std::hypot, so squaring large coordinates cannot overflow midway.
 */
#include "draw/common/offset_extension.h"

#include <cmath>

namespace vandrel {

QPointF normalized(const QPointF& offset)
{
    const double length = std::hypot(offset.x(), offset.y());
    // Negated so that a NaN length lands here too.
    if (!(length > 0.0))
        return {0.0, 0.0};
    return offset / length;
}

double distanceTo(const QPointF& offset, const Pt& p)
{
    return std::hypot(p.x() - offset.x(), p.y() - offset.y());
}

} // namespace vandrel
