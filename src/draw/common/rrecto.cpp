/*
 * Builds rounded rectangles, resizes them and turns them into a painter path. The radii are stored
 * as given and may be too large for the sides; toPath fits local copies each time, so the stored
 * values and equality are unaffected. Edges come from the Recto in order, so a flipped box has the
 * same outline as an unflipped one.
 */
#include "draw/common/rrecto.h"

#include "draw/common/real_text.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

// The parameters start with the bottom corners while the members start with the top ones. All four
// share a type, so swapped arguments would still compile.
RRecto::RRecto(const Recto& recto, Radius bottomLeft, Radius bottomRight, Radius topLeft, Radius topRight)
    : topLeft_(topLeft), topRight_(topRight), bottomRight_(bottomRight), bottomLeft_(bottomLeft), recto_(recto)
{
}

RRecto RRecto::fromLTRBAndCorners(const Recto& recto, Radius bottomLeft, Radius bottomRight, Radius topLeft,
                                  Radius topRight)
{
    return RRecto(recto, bottomLeft, bottomRight, topLeft, topRight);
}

RRecto RRecto::inflate(double d) const
{
    // With d = -6 a radius of 4 becomes 0, not -2. With a positive d a square corner becomes
    // round.
    const auto grow = [d](Radius r) { return Radius(std::max(0.0, r.x() + d), std::max(0.0, r.y() + d)); };
    return RRecto(recto_.inflate(d), grow(bottomLeft_), grow(bottomRight_), grow(topLeft_), grow(topRight_));
}

QPainterPath RRecto::toPath() const
{
    const double w = width();
    const double h = height();
    QPainterPath path;
    // Written as a negation so that NaN sizes also give an empty path.
    if (!(w > 0.0 && h > 0.0))
        return path;

    // A corner with no extent on one axis is square.
    const auto clampRadius = [](Radius r) { return r.x() > 0.0 && r.y() > 0.0 ? r : Radius::zero(); };
    Radius tl = clampRadius(topLeft_), tr = clampRadius(topRight_), br = clampRadius(bottomRight_),
           bl = clampRadius(bottomLeft_);
    // One factor for all corners keeps their proportions. On a side of 10, two radii of 8 add up
    // to 16, so the factor is 0.625 and each becomes 5; the tightest side decides.
    double scale = 1.0;
    const auto limit = [&scale](double sum, double side) {
        if (sum > side && sum > 0.0)
            scale = std::min(scale, side / sum);
    };
    limit(tl.x() + tr.x(), w);
    limit(bl.x() + br.x(), w);
    limit(tl.y() + bl.y(), h);
    limit(tr.y() + br.y(), h);
    if (scale < 1.0) {
        const auto shrink = [scale](Radius r) { return Radius(r.x() * scale, r.y() * scale); };
        tl = shrink(tl);
        tr = shrink(tr);
        br = shrink(br);
        bl = shrink(bl);
    }

    const double l = left(), t = top(), r = right(), b = bottom();
    // Clockwise from the end of the top-left corner; each corner an elliptic quarter.
    path.moveTo(l + tl.x(), t);
    path.lineTo(r - tr.x(), t);
    // arcTo takes the box of the whole ellipse, hence twice the radii. Qt's angles run
    // counter-clockwise from three o'clock, so 90 with a sweep of -90 goes clockwise from the top
    // to the right. A square corner needs no arc, as the line already ends on it.
    if (tr.x() > 0.0 && tr.y() > 0.0)
        path.arcTo(QRectF(r - 2 * tr.x(), t, 2 * tr.x(), 2 * tr.y()), 90.0, -90.0);
    path.lineTo(r, b - br.y());
    if (br.x() > 0.0 && br.y() > 0.0)
        path.arcTo(QRectF(r - 2 * br.x(), b - 2 * br.y(), 2 * br.x(), 2 * br.y()), 0.0, -90.0);
    path.lineTo(l + bl.x(), b);
    if (bl.x() > 0.0 && bl.y() > 0.0)
        path.arcTo(QRectF(l, b - 2 * bl.y(), 2 * bl.x(), 2 * bl.y()), 270.0, -90.0);
    path.lineTo(l, t + tl.y());
    if (tl.x() > 0.0 && tl.y() > 0.0)
        path.arcTo(QRectF(l, t, 2 * tl.x(), 2 * tl.y()), 180.0, -90.0);
    path.closeSubpath();
    return path;
}

std::string RRecto::toString() const
{
    // The radii are left out, so boxes differing only in their corners print alike.
    return "RRecto(center: " + offsetText(center()) + ", width: " + realText(width()) +
           ", height: " + realText(height()) + ")";
}

std::ostream& operator<<(std::ostream& os, const RRecto& r)
{
    return os << r.toString();
}

} // namespace vandrel
