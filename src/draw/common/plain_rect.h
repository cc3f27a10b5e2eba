#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vandrel {

// A rectangle by its four edges exactly as given: nothing reorders them, so left may exceed right
// and width or height may be negative. (A QRectF keeps a width instead of a right edge, which
// loses the last bit of an edge on the way through.)
class PlainRect {
public:
    constexpr PlainRect() = default;
    constexpr PlainRect(double left, double top, double right, double bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom)
    {
    }
    static constexpr PlainRect fromLTRB(double left, double top, double right, double bottom)
    {
        return {left, top, right, bottom};
    }
    static constexpr PlainRect fromLTWH(double left, double top, double width, double height)
    {
        return {left, top, left + width, top + height};
    }
    static PlainRect fromQRectF(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }

    constexpr double left() const { return left_; }
    constexpr double top() const { return top_; }
    constexpr double right() const { return right_; }
    constexpr double bottom() const { return bottom_; }
    constexpr double width() const { return right_ - left_; }
    constexpr double height() const { return bottom_ - top_; }

    QPointF topLeft() const { return {left_, top_}; }
    QPointF topRight() const { return {right_, top_}; }
    QPointF bottomLeft() const { return {left_, bottom_}; }
    QPointF bottomRight() const { return {right_, bottom_}; }
    QPointF center() const { return {left_ + width() / 2.0, top_ + height() / 2.0}; }
    QSizeF size() const { return {width(), height()}; }

    QRectF toQRectF() const { return {left_, top_, width(), height()}; }

    constexpr bool operator==(const PlainRect&) const = default;

private:
    double left_ = 0.0;
    double top_ = 0.0;
    double right_ = 0.0;
    double bottom_ = 0.0;
};

} // namespace vandrel
