#pragma once

#include "draw/common/pt.h"

#include <cmath>
#include <concepts>

namespace vandrel {

// Anything with left/top/right/bottom: a PlainRect, a Recto (whose ordered edges it reads), a QRectF.
template <class R>
concept EdgeRect = requires(const R& r) {
    { r.left() } -> std::convertible_to<double>;
    { r.top() } -> std::convertible_to<double>;
    { r.right() } -> std::convertible_to<double>;
    { r.bottom() } -> std::convertible_to<double>;
};

template <EdgeRect R>
Pt topLeftPt(const R& r)
{
    return {r.left(), r.top(), 0.0};
}
template <EdgeRect R>
Pt topRightPt(const R& r)
{
    return {r.right(), r.top(), 0.0};
}
template <EdgeRect R>
Pt bottomLeftPt(const R& r)
{
    return {r.left(), r.bottom(), 0.0};
}
template <EdgeRect R>
Pt bottomRightPt(const R& r)
{
    return {r.right(), r.bottom(), 0.0};
}
template <EdgeRect R>
Pt centerPt(const R& r)
{
    return {r.left() + (r.right() - r.left()) / 2.0, r.top() + (r.bottom() - r.top()) / 2.0, 0.0};
}

// 0 inside (left and top edges included); otherwise the distance to the nearest edge or corner,
// which is also 0 on the right and bottom edges.
template <EdgeRect R>
double distanceTo(const R& r, const Pt& p)
{
    const double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    if (left <= p.x() && p.x() < right && top <= p.y() && p.y() < bottom)
        return 0.0;
    const double dx = p.x() < left ? left - p.x() : (p.x() > right ? p.x() - right : 0.0);
    const double dy = p.y() < top ? top - p.y() : (p.y() > bottom ? p.y() - bottom : 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace vandrel
