/*
 * Treats a size as a box with its top-left corner at the origin and derives points from it, so a
 * caller that has placed the box elsewhere must add its position. A size of 200 x 100 has its
 * centre at (100, 50).
 */
#pragma once

#include "draw/common/pt.h"

#include <QPointF>
#include <QSizeF>

namespace vandrel {

inline Pt centerPt(const QSizeF& size)
{
    return {size.width() / 2.0, size.height() / 2.0, 0.0};
}
inline QPointF centerOffset(const QSizeF& size)
{
    return {size.width() / 2.0, size.height() / 2.0};
}
inline Pt topRightPt(const QSizeF& size)
{
    return {size.width(), 0.0, 0.0};
}
inline Pt bottomLeftPt(const QSizeF& size)
{
    return {0.0, size.height(), 0.0};
}
// Factors (0.5, 1) on a size of 200 x 100 give (100, 100).
inline QSizeF scaledOffset(const QSizeF& size, const Pts& factors)
{
    return {size.width() * factors.x(), size.height() * factors.y()};
}
// The distance to the box (0, 0, width, height).
double distanceTo(const QSizeF& size, const Pt& p);

} // namespace vandrel
