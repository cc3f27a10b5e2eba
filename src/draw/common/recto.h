#pragma once

#include "draw/common/alignment.h"
#include "draw/common/plain_rect.h"
#include "draw/common/pt.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <ostream>
#include <string>

namespace vandrel {

class Matrix2D;

// A rectangle that remembers the direction in which it was drawn. The stored edges are kept as
// given (the first corner in left/top, the second in right/bottom); flipX is set when the stored
// left exceeds the stored right, flipY likewise. Every reading accessor answers for the ordered
// rectangle, so width and height are never negative for finite edges. Immutable.
class Recto {
public:
    constexpr Recto() = default;

    // Stored edges exactly as given; the flips follow from them.
    static constexpr Recto fromLTRB(double left, double top, double right, double bottom)
    {
        return Recto(left, top, right, bottom);
    }
    static constexpr Recto fromLTWH(double left, double top, double width, double height)
    {
        return Recto(left, top, left + width, top + height);
    }
    static Recto fromSize(const QSizeF& size) { return Recto(0.0, 0.0, size.width(), size.height()); }
    // The box spanned by two points, never flipped.
    static Recto fromPoints(const Pt& a, const Pt& b);
    // The fixed 10 x 10 box around a centre that handles are drawn in.
    static Recto fromCenter(const QPointF& center);
    // A plain rectangle keeps its edges (and so may come out flipped)...
    static Recto fromRect(const PlainRect& r) { return Recto(r.left(), r.top(), r.right(), r.bottom()); }
    static Recto fromRect(const QRectF& r) { return fromRect(PlainRect::fromQRectF(r)); }
    // ...while a Recto gives its ordered edges, so the result is never flipped.
    static Recto fromRect(const Recto& r) { return Recto(r.left(), r.top(), r.right(), r.bottom()); }

    constexpr double storedLeft() const { return left_; }
    constexpr double storedTop() const { return top_; }
    constexpr double storedRight() const { return right_; }
    constexpr double storedBottom() const { return bottom_; }
    constexpr bool flipX() const { return flipX_; }
    constexpr bool flipY() const { return flipY_; }

    // Ordered edges.
    constexpr double left() const { return flipX_ ? right_ : left_; }
    constexpr double right() const { return flipX_ ? left_ : right_; }
    constexpr double top() const { return flipY_ ? bottom_ : top_; }
    constexpr double bottom() const { return flipY_ ? top_ : bottom_; }
    constexpr double width() const { return right() - left(); }
    constexpr double height() const { return bottom() - top(); }
    QSizeF size() const { return {width(), height()}; }

    QPointF topLeft() const { return {left(), top()}; }
    QPointF topRight() const { return {right(), top()}; }
    QPointF bottomRight() const { return {right(), bottom()}; }
    QPointF bottomLeft() const { return {left(), bottom()}; }
    QPointF center() const { return {left() + width() / 2.0, top() + height() / 2.0}; }
    // The ordered corners: top-left, top-right, bottom-right, bottom-left.
    std::array<QPointF, 4> getCorners() const { return {topLeft(), topRight(), bottomRight(), bottomLeft()}; }

    // All four edges belong to the rectangle; a NaN coordinate is never inside.
    bool contains(const QPointF& p) const
    {
        return left() <= p.x() && p.x() <= right() && top() <= p.y() && p.y() <= bottom();
    }
    bool isEmpty() const { return !(left() < right() && top() < bottom()); }

    // Axis-aligned bounding box of the corners mapped through the matrix; never flipped.
    Recto transform(const Matrix2D& matrix) const;
    // Whether this box (unmapped) and the quadrilateral of other's corners mapped through the matrix
    // overlap; touching counts as overlapping.
    bool intersectRect(const Recto& other, const Matrix2D& matrix) const;
    // Whether every corner of other, mapped through the matrix, lies inside this box (edges count).
    bool overlapRect(const Recto& other, const Matrix2D& matrix) const;

    // Each side moves outward by d (inward when negative) following the drawing direction; a box
    // shrunk past zero turns over and its flips follow.
    Recto inflate(double d) const;
    // Insets apply to the stored edges, outward in the drawing direction.
    Recto inflateEdges(const QMarginsF& insets) const;
    // Every stored edge moves; the flips stay.
    Recto shift(const QPointF& offset) const;
    // The smallest unflipped box holding both.
    Recto expandToInclude(const Recto& other) const;
    Recto expandToInclude(const PlainRect& other) const;
    // A box of exactly `size` placed inside this one; flipped only where the size is negative.
    Recto inscribe(const Alignment& alignment, const QSizeF& size) const;

    // The ordered edges scaled; a negative factor gives a plain rectangle that runs backwards.
    PlainRect scaled(const Pts& factors) const { return mulDouble(factors.x(), factors.y()); }
    PlainRect mulDouble(double fx, double fy) const
    {
        return {left() * fx, top() * fy, right() * fx, bottom() * fy};
    }

    PlainRect toPlainRect() const { return {left(), top(), right(), bottom()}; }
    QRectF toQRectF() const { return {left(), top(), width(), height()}; }

    // Equal stored edges (the flips follow from them).
    constexpr bool operator==(const Recto& o) const
    {
        return left_ == o.left_ && top_ == o.top_ && right_ == o.right_ && bottom_ == o.bottom_;
    }

    std::string toString() const;

private:
    constexpr Recto(double left, double top, double right, double bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom), flipX_(left > right), flipY_(top > bottom)
    {
    }

    double left_ = 0.0;
    double top_ = 0.0;
    double right_ = 0.0;
    double bottom_ = 0.0;
    bool flipX_ = false;
    bool flipY_ = false;
};

std::ostream& operator<<(std::ostream& os, const Recto& r);

} // namespace vandrel
