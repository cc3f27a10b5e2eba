#pragma once

#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <QPointF>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace vandrel {

// A point of the drawing engine: x and y as the toolkit's offsets (y grows downwards) plus a depth
// z, which is 0 for every point made from a 2-D value. Immutable; converts to a QPointF wherever an
// offset is expected.
class Pt {
public:
    constexpr Pt() = default;
    constexpr Pt(double x, double y, double z = 0.0) : x_(x), y_(y), z_(z) {}

    // Missing, null or non-real coordinates read as `fallback` (reported by the strict reader).
    static Pt fromJson(const JsonMap& map, double fallback = 0.0);
    static Pt fromJson(const JsonRecord& record, double fallback = 0.0);
    static Pt fromVector3(const glm::dvec3& v) { return {v.x, v.y, v.z}; }
    static Pt fromOffset(const QPointF& offset) { return {offset.x(), offset.y(), 0.0}; }

    constexpr double x() const { return x_; }
    constexpr double y() const { return y_; }
    constexpr double z() const { return z_; }
    constexpr double dx() const { return x_; }
    constexpr double dy() const { return y_; }

    // {"x", "y", "z"}, always written as reals.
    JsonValue toJson() const;
    void writeJson(JsonWriter& out) const;
    QPointF toOffset() const { return {x_, y_}; }
    operator QPointF() const { return toOffset(); } // NOLINT(google-explicit-constructor): a Pt is an offset
    glm::vec2 toVector2() const { return {static_cast<float>(x_), static_cast<float>(y_)}; }
    glm::dvec3 toVector3() const { return {x_, y_, z_}; }

    constexpr Pt mul(const Pt& o) const { return {x_ * o.x_, y_ * o.y_, z_ * o.z_}; }
    // z is divided by a, like x.
    constexpr Pt divBy(double a, double b) const { return {x_ / a, y_ / b, z_ / a}; }
    Pt abs() const;

    constexpr Pt operator+(const Pt& o) const { return {x_ + o.x_, y_ + o.y_, z_ + o.z_}; }
    constexpr Pt operator-(const Pt& o) const { return {x_ - o.x_, y_ - o.y_, z_ - o.z_}; }
    constexpr Pt operator-() const { return {-x_, -y_, -z_}; }
    constexpr Pt operator*(double f) const { return {x_ * f, y_ * f, z_ * f}; }
    constexpr Pt operator/(double f) const { return {x_ / f, y_ / f, z_ / f}; }
    // A NaN coordinate never equals.
    constexpr bool operator==(const Pt& o) const { return x_ == o.x_ && y_ == o.y_ && z_ == o.z_; }

    std::size_t hash() const;
    // "Pt(1.0, 2.0, 0.0)"
    std::string toString() const;

    static constexpr Pt zero() { return {0.0, 0.0, 0.0}; }

private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
};

// Scale factors per axis.
class Pts : public Pt {
public:
    using Pt::Pt;
    constexpr Pts() : Pt(1.0, 1.0, 1.0) {}
    constexpr Pts(const Pt& p) : Pt(p) {} // NOLINT(google-explicit-constructor): the same triple

    // (1, 1, 1), the default scale.
    static constexpr Pts one() { return Pts(Pt(1.0, 1.0, 1.0)); }
};

std::ostream& operator<<(std::ostream& os, const Pt& p);

} // namespace vandrel

template <>
struct std::hash<vandrel::Pt> {
    std::size_t operator()(const vandrel::Pt& p) const { return p.hash(); }
};
