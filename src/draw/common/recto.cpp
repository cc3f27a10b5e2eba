/*
 * Builds new boxes from a Recto and tests it against another box seen through a matrix. The matrix
 * methods share mapCorners, which starts from the ordered corners, so the drawing direction of the
 * mapped box does not affect them. Methods that follow that direction work on the stored edges
 * instead. Results go through the constructor, which works out the flips afresh, except in shift.
 */
#include "draw/common/recto.h"

#include "draw/common/matrix2d.h"
#include "draw/common/real_text.h"
#include "draw/common/offset_extension.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vandrel {

namespace {

using Quad = std::array<QPointF, 4>;

Quad mapCorners(const Recto& r, const Matrix2D& matrix)
{
    Quad corners = r.getCorners();
    for (QPointF& c : corners)
        c = matrix.transformPoint(Pt::fromOffset(c));
    return corners;
}

// (min, max) of the vertices' projections on the axis; a NaN projection makes the result NaN.
std::pair<double, double> projectVerticesToAxis(const Quad& vertices, const QPointF& axis)
{
    double lo = dot(vertices[0], axis);
    double hi = lo;
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const double p = dot(vertices[i], axis);
        // std::min and std::max would keep the old bound when p is NaN, so NaN is stored
        // explicitly; testing lo keeps it there for the remaining vertices.
        if (std::isnan(p) || std::isnan(lo)) {
            lo = hi = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    return {lo, hi};
}

} // namespace

Recto Recto::fromPoints(const Pt& a, const Pt& b)
{
    return Recto(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()));
}

Recto Recto::fromCenter(const QPointF& center)
{
    constexpr double half = 5.0;
    return Recto(center.x() - half, center.y() - half, center.x() + half, center.y() + half);
}

Recto Recto::transform(const Matrix2D& matrix) const
{
    const Quad c = mapCorners(*this, matrix);
    double minX = c[0].x(), maxX = c[0].x(), minY = c[0].y(), maxY = c[0].y();
    for (std::size_t i = 1; i < c.size(); ++i) {
        minX = std::min(minX, c[i].x());
        maxX = std::max(maxX, c[i].x());
        minY = std::min(minY, c[i].y());
        maxY = std::max(maxY, c[i].y());
    }
    return Recto(minX, minY, maxX, maxY);
}

bool Recto::intersectRect(const Recto& other, const Matrix2D& matrix) const
{
    const Quad c1 = getCorners();
    const Quad c2 = mapCorners(other, matrix);

    // Separating-axis test: two convex shapes are apart exactly when their projections are apart
    // on some edge normal. This box supplies the x and y axes, the mapped quadrilateral its four
    // normals.
    std::array<QPointF, 6> axes{QPointF(1.0, 0.0), QPointF(0.0, 1.0)};
    for (std::size_t i = 0; i < 4; ++i) {
        const QPointF e = c2[(i + 1) % 4] - c2[i];
        // An edge (3, 4) gives the normal (-0.8, 0.6). An edge of no length gives the zero axis,
        // on which both ranges are [0, 0] and separate nothing.
        axes[2 + i] = normalized(QPointF(-e.y(), e.x()));
    }
    for (const QPointF& axis : axes) {
        const auto [min1, max1] = projectVerticesToAxis(c1, axis);
        const auto [min2, max2] = projectVerticesToAxis(c2, axis);
        // Strict, so ranges [0, 10] and [10, 20] still overlap. NaN bounds compare false and never
        // separate.
        if (max1 < min2 || max2 < min1)
            return false;
    }
    return true;
}

bool Recto::overlapRect(const Recto& other, const Matrix2D& matrix) const
{
    const Quad corners = mapCorners(other, matrix);
    // The corners are enough because the box is convex: whatever lies between them is inside too.
    return std::all_of(corners.begin(), corners.end(), [this](const QPointF& c) { return contains(c); });
}

Recto Recto::inflate(double d) const
{
    // With flipX the stored left is the right-hand edge and has to move right. Stored 10 to 0 with
    // d = 2 becomes 12 to -2. Shrinking 0 to 10 by d = -6 gives 6 to 4, which is now flipped.
    const double s = flipX_ ? -d : d;
    const double t = flipY_ ? -d : d;
    return Recto(left_ - s, top_ - t, right_ + s, bottom_ + t);
}

Recto Recto::inflateEdges(const QMarginsF& insets) const
{
    const double s = flipX_ ? -1.0 : 1.0;
    const double t = flipY_ ? -1.0 : 1.0;
    // The left inset belongs to the stored left, so on a box flipped in x it moves the right-hand
    // edge.
    return Recto(left_ - insets.left() * s, top_ - insets.top() * t, right_ + insets.right() * s,
                 bottom_ + insets.bottom() * t);
}

Recto Recto::shift(const QPointF& offset) const
{
    // Copied rather than rebuilt, since the constructor would recompute the flips and lose one if
    // a huge offset rounded both edges to the same value.
    Recto moved = *this;
    moved.left_ += offset.x();
    moved.right_ += offset.x();
    moved.top_ += offset.y();
    moved.bottom_ += offset.y();
    return moved;
}

Recto Recto::expandToInclude(const Recto& other) const
{
    // Passes the ordered edges, so a flipped other counts with its true extent.
    return expandToInclude(other.toPlainRect());
}

Recto Recto::expandToInclude(const PlainRect& other) const
{
    return Recto(std::min(left(), other.left()), std::min(top(), other.top()), std::max(right(), other.right()),
                 std::max(bottom(), other.bottom()));
}

Recto Recto::inscribe(const Alignment& alignment, const QSizeF& size) const
{
    // Half the free space on each axis. For width 100 and size 40 it is 30, so alignment -1, 0 and
    // 1 shift the box by 0, 30 and 60. A larger size makes it negative and the box overhangs.
    const double fx = (width() - size.width()) / 2.0;
    const double fy = (height() - size.height()) / 2.0;
    const double l = left() + fx + alignment.x() * fx;
    const double t = top() + fy + alignment.y() * fy;
    return fromLTWH(l, t, size.width(), size.height());
}

std::string Recto::toString() const
{
    return "Recto(center: " + offsetText(center()) + ", width: " + realText(width()) +
           ", height: " + realText(height()) + ", left: " + realText(left()) + ", top: " + realText(top()) +
           ", right: " + realText(right()) + ", bottom: " + realText(bottom()) +
           ", flipX: " + (flipX_ ? "true" : "false") + ", flipY: " + (flipY_ ? "true" : "false") + ")";
}

std::ostream& operator<<(std::ostream& os, const Recto& r)
{
    return os << r.toString();
}

} // namespace vandrel
