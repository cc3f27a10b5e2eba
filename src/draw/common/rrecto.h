#pragma once

#include "draw/common/recto.h"

#include <QPainterPath>

#include <ostream>
#include <string>

namespace vandrel {

// The radius of one corner, per axis.
class Radius {
public:
    constexpr Radius() = default;
    constexpr Radius(double x, double y) : x_(x), y_(y) {}
    static constexpr Radius circular(double r) { return {r, r}; }
    static constexpr Radius elliptical(double x, double y) { return {x, y}; }
    static constexpr Radius zero() { return {0.0, 0.0}; }

    constexpr double x() const { return x_; }
    constexpr double y() const { return y_; }
    constexpr bool operator==(const Radius&) const = default;

private:
    double x_ = 0.0;
    double y_ = 0.0;
};

// A rounded rectangle: the ordered edges of the Recto it was made from, a radius per corner, and
// that Recto itself. Immutable.
class RRecto {
public:
    static RRecto fromLTRBAndCorners(const Recto& recto, Radius bottomLeft, Radius bottomRight, Radius topLeft,
                                     Radius topRight);

    double left() const { return recto_.left(); }
    double top() const { return recto_.top(); }
    double right() const { return recto_.right(); }
    double bottom() const { return recto_.bottom(); }
    double width() const { return recto_.width(); }
    double height() const { return recto_.height(); }
    QPointF center() const { return recto_.center(); }
    const Recto& recto() const { return recto_; }
    Radius topLeftRadius() const { return topLeft_; }
    Radius topRightRadius() const { return topRight_; }
    Radius bottomRightRadius() const { return bottomRight_; }
    Radius bottomLeftRadius() const { return bottomLeft_; }

    // The Recto inflated by d; every radius grows by d on both axes, never below 0.
    RRecto inflate(double d) const;

    // The outline for painting. Radii that do not fit the sides are scaled down together, as
    // painters do, so adjacent corners never overlap.
    QPainterPath toPath() const;

    bool operator==(const RRecto&) const = default;
    // "RRecto(center: Offset(..), width: .., height: ..)"
    std::string toString() const;

private:
    RRecto(const Recto& recto, Radius bottomLeft, Radius bottomRight, Radius topLeft, Radius topRight);

    Radius topLeft_;
    Radius topRight_;
    Radius bottomRight_;
    Radius bottomLeft_;
    Recto recto_;
};

std::ostream& operator<<(std::ostream& os, const RRecto& r);

} // namespace vandrel
