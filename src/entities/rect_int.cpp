/*
 * Builds, changes and converts an integer rectangle stored as four edges, its width and height
 * derived from them. The edge setters share setEdge, which orders the pair it touches and notifies
 * once per real change; set copies the edges as they are, without reordering.
 */
#include "entities/rect_int.h"

#include "core/hash_combine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vandrel {

namespace {
std::int64_t interpolate(std::int64_t from, std::int64_t to, double t)
{
    // The cast drops the fraction: from 0 to -5 at 0.5 gives -2.
    return static_cast<std::int64_t>(static_cast<double>(from) + static_cast<double>(to - from) * t);
}
} // namespace

RectInt RectInt::fromPoints(const PointInt& p1, const PointInt& p2)
{
    return fromLTWH(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), std::abs(p1.x() - p2.x()),
                    std::abs(p1.y() - p2.y()));
}

RectInt RectInt::fromPointsInclude(const PointInt& p1, const PointInt& p2)
{
    // The far edge is exclusive, so the extra 1 takes in the farther pixel: x values 3 and 7 give
    // left 3, width 5 and right 8.
    return fromLTWH(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), std::abs(p1.x() - p2.x()) + 1,
                    std::abs(p1.y() - p2.y()) + 1);
}

RectInt RectInt::lerp(const RectInt& other, double t) const
{
    return fromLTWH(interpolate(left_, other.left_, t), interpolate(top_, other.top_, t),
                    interpolate(width(), other.width(), t), interpolate(height(), other.height(), t));
}

// The edge must be the same variable as low or high, so that storing the value also changes the
// pair compared next. With left 10 and right 20, setting left to 30 leaves 20 and 30 after the
// swap.
void RectInt::setEdge(std::int64_t& edge, std::int64_t value, std::int64_t& low, std::int64_t& high)
{
    if (value == edge)
        return;
    edge = value;
    if (high < low)
        std::swap(low, high);
    notifyListeners();
}

void RectInt::setLeft(std::int64_t value)
{
    setEdge(left_, value, left_, right_);
}

void RectInt::setRight(std::int64_t value)
{
    setEdge(right_, value, left_, right_);
}

void RectInt::setTop(std::int64_t value)
{
    setEdge(top_, value, top_, bottom_);
}

void RectInt::setBottom(std::int64_t value)
{
    setEdge(bottom_, value, top_, bottom_);
}

void RectInt::set(const RectInt& other)
{
    if (*this == other)
        return;
    left_ = other.left_;
    right_ = other.right_;
    top_ = other.top_;
    bottom_ = other.bottom_;
    // Sent after all four edges are stored, so listeners do not see a half-copied rectangle.
    notifyListeners();
}

QRect RectInt::toQRect() const
{
    return QRect(static_cast<int>(left_), static_cast<int>(top_), static_cast<int>(width()),
                 static_cast<int>(height()));
}

QRectF RectInt::toQRectF() const
{
    return QRectF(static_cast<double>(left_), static_cast<double>(top_), static_cast<double>(width()),
                  static_cast<double>(height()));
}

bool RectInt::operator==(const RectInt& other) const
{
    return left_ == other.left_ && right_ == other.right_ && top_ == other.top_ && bottom_ == other.bottom_;
}

std::size_t RectInt::hash() const
{
    return hashFields(left_, top_, width(), height());
}

std::string RectInt::toString() const
{
    return "RectInt(x: " + std::to_string(left_) + ", y: " + std::to_string(top_) + ", width: " +
           std::to_string(width()) + ", height: " + std::to_string(height()) + ")";
}

} // namespace vandrel
