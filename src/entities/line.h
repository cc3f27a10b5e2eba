#pragma once

#include "entities/point_num.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vandrel {

template <class T>
class Line;

using LineInt = Line<std::int64_t>;
using LineReal = Line<double>;

// An observable segment between two shared points; it delivers itself whenever one of its ends
// moves (several moves in one burst give one delivery).
template <class T>
class Line : public ObservableModel<Line<T>> {
public:
    using Point = PointNum<T>;

    Line(std::shared_ptr<Point> a, std::shared_ptr<Point> b) : a_(std::move(a)), b_(std::move(b))
    {
        this->attachObservable(*a_);
        this->attachObservable(*b_);
    }
    // A line over two new points.
    Line(T ax, T ay, T bx, T by) : Line(std::make_shared<Point>(ax, ay), std::make_shared<Point>(bx, by)) {}
    ~Line() override
    {
        this->detachObservable(*a_);
        this->detachObservable(*b_);
    }

    Point& a() const { return *a_; }
    Point& b() const { return *b_; }
    const std::shared_ptr<Point>& aPtr() const { return a_; }
    const std::shared_ptr<Point>& bPtr() const { return b_; }

    // Moves a to other.a, then b to other.b.
    void set(const Line& other)
    {
        a_->set(*other.a_);
        b_->set(*other.b_);
    }

    double length() const { return a_->distance(*b_); }

    // The distance from p to the segment (to the nearer end when p projects outside it).
    double distanceToPoint(const Point& p) const
    {
        const double ax = static_cast<double>(a_->x()), ay = static_cast<double>(a_->y());
        const double dx = static_cast<double>(b_->x()) - ax, dy = static_cast<double>(b_->y()) - ay;
        const double px = static_cast<double>(p.x()), py = static_cast<double>(p.y());
        const double d2 = dx * dx + dy * dy;
        if (d2 == 0.0)
            return a_->distance(p);
        const double t = ((px - ax) * dx + (py - ay) * dy) / d2;
        if (t < 0.0)
            return a_->distance(p);
        if (t > 1.0)
            return b_->distance(p);
        return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
    }

    // A new real line with the same centre and direction and the length grown by delta (each end
    // moves delta / 2; a negative delta shortens). A line of length 0 gives copies of its ends.
    LineReal extend(double delta) const
    {
        const double ax = static_cast<double>(a_->x()), ay = static_cast<double>(a_->y());
        const double bx = static_cast<double>(b_->x()), by = static_cast<double>(b_->y());
        const double len = length();
        if (len == 0.0)
            return LineReal(ax, ay, bx, by);
        const double mx = (ax + bx) / 2, my = (ay + by) / 2;
        const double hx = 0.5 * (bx - ax), hy = 0.5 * (by - ay);
        const double k = (len + delta) / len;
        return LineReal(mx - k * hx, my - k * hy, mx + k * hx, my + k * hy);
    }

    // Both ends moved t of the way toward the other line's ends, without rounding.
    LineReal lerp(const Line& other, double t) const
        requires std::same_as<T, std::int64_t>
    {
        const PointReal a = a_->lerp(*other.a_, t);
        const PointReal b = b_->lerp(*other.b_, t);
        return LineReal(a.x(), a.y(), b.x(), b.y());
    }

    bool operator==(const Line& other) const { return *a_ == *other.a_ && *b_ == *other.b_; }
    std::size_t hash() const { return a_->hash() ^ b_->hash(); }
    // "Line{a: Position{x: 0, y: 0}, b: Position{x: 1, y: 1}}"
    std::string toString() const override { return "Line{a: " + a_->toString() + ", b: " + b_->toString() + "}"; }

private:
    std::shared_ptr<Point> a_;
    std::shared_ptr<Point> b_;
};

} // namespace vandrel
