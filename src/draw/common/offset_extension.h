#pragma once

#include "draw/common/pt.h"

#include <QPointF>
#include <QSizeF>

namespace vandrel {

// Vector helpers on the toolkit's offsets (a Pt converts to one).

inline double dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The offset divided by its length; the zero offset when the length is 0 or NaN.
QPointF normalized(const QPointF& offset);

// The length of (p.x - dx, p.y - dy).
double distanceTo(const QPointF& offset, const Pt& p);

inline QPointF scalePt(const QPointF& offset, const Pts& factors)
{
    return {offset.x() * factors.x(), offset.y() * factors.y()};
}

inline QSizeF toSize(const QPointF& offset)
{
    return {offset.x(), offset.y()};
}

inline Pt toPt(const QPointF& offset)
{
    return Pt::fromOffset(offset);
}

} // namespace vandrel
