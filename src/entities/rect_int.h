#pragma once

#include "core/observable.h"
#include "entities/point_num.h"

#include <QRect>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrel {

// An observable axis-aligned rectangle with integer edges in screen pixels; right and bottom are
// exclusive. The edge setters keep it ordered by swapping: dragging one edge across the opposite
// one turns the rectangle over. Listeners receive the rectangle itself.
class RectInt : public ObservableModel<RectInt> {
public:
    // The edges as given, not reordered.
    RectInt(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
        : left_(left), right_(right), top_(top), bottom_(bottom)
    {
    }
    RectInt() : RectInt(0, 0, 0, 0) {}

    // right = x + width, bottom = y + height (a negative size gives an unordered rectangle).
    static RectInt fromLTWH(std::int64_t x = 0, std::int64_t y = 0, std::int64_t width = 0, std::int64_t height = 0)
    {
        return RectInt(x, y, x + width, y + height);
    }
    // Two opposite corners; the far one lies outside.
    static RectInt fromPoints(const PointInt& p1, const PointInt& p2);
    // Two pixels, both inside.
    static RectInt fromPointsInclude(const PointInt& p1, const PointInt& p2);
    // A new empty rectangle at the origin (a fresh object each time: holders never share it).
    static RectInt zero() { return RectInt(); }

    // A new rectangle whose left, top, width and height are each interpolated at t and truncated
    // toward zero.
    RectInt lerp(const RectInt& other, double t) const;
    // A new rectangle with the same edges and no listeners.
    RectInt copy() const { return RectInt(left_, top_, right_, bottom_); }

    std::int64_t left() const { return left_; }
    std::int64_t right() const { return right_; }
    std::int64_t top() const { return top_; }
    std::int64_t bottom() const { return bottom_; }
    std::int64_t width() const { return right_ - left_; }
    std::int64_t height() const { return bottom_ - top_; }

    // Each does nothing for the current value; otherwise stores it, swaps with the opposite edge
    // when it passed that edge, and notifies.
    void setLeft(std::int64_t value);
    void setRight(std::int64_t value);
    void setTop(std::int64_t value);
    void setBottom(std::int64_t value);
    // Copies all four edges; one notification, none when nothing differs.
    void set(const RectInt& other);

    PointInt topLeft() const { return PointInt(left_, top_); }
    PointInt topRight() const { return PointInt(right_, top_); }
    PointInt bottomLeft() const { return PointInt(left_, bottom_); }
    PointInt bottomRight() const { return PointInt(right_, bottom_); }
    PointInt centerLeft() const { return PointInt(left_, top_ + height() / 2); }
    PointInt centerRight() const { return PointInt(right_, top_ + height() / 2); }
    PointInt centerTop() const { return PointInt(left_ + width() / 2, top_); }
    PointInt centerBottom() const { return PointInt(left_ + width() / 2, bottom_); }

    QRect toQRect() const;
    QRectF toQRectF() const;

    bool operator==(const RectInt& other) const;
    std::size_t hash() const;
    // "RectInt(x: 0, y: 0, width: 10, height: 10)"
    std::string toString() const override;

private:
    // Stores one edge of the pair low..high and swaps the pair when it came out of order.
    void setEdge(std::int64_t& edge, std::int64_t value, std::int64_t& low, std::int64_t& high);

    std::int64_t left_;
    std::int64_t right_;
    std::int64_t top_;
    std::int64_t bottom_;
};

} // namespace vandrel

template <>
struct std::hash<vandrel::RectInt> {
    std::size_t operator()(const vandrel::RectInt& r) const { return r.hash(); }
};
