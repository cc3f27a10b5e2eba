/*
 * Describes a position in a box independently of the box's size, as an immutable value that can be
 * used in constant expressions.
 */
#pragma once

namespace vandrel {

// A point inside a box: x from -1 (left edge) to 1 (right edge), y from -1 (top) to 1 (bottom).
class Alignment {
public:
    // The member initialisers make a default alignment equal to center().
    constexpr Alignment() = default;
    // Values are kept as given, without clamping, so x = 2 lies beyond the right edge.
    constexpr Alignment(double x, double y) : x_(x), y_(y) {}

    constexpr double x() const { return x_; }
    constexpr double y() const { return y_; }
    // Exact comparison of both doubles: an x computed as 0.1 + 0.2 differs from 0.3.
    constexpr bool operator==(const Alignment&) const = default;

    static constexpr Alignment topLeft() { return {-1.0, -1.0}; }
    static constexpr Alignment topCenter() { return {0.0, -1.0}; }
    static constexpr Alignment topRight() { return {1.0, -1.0}; }
    static constexpr Alignment centerLeft() { return {-1.0, 0.0}; }
    static constexpr Alignment center() { return {0.0, 0.0}; }
    static constexpr Alignment centerRight() { return {1.0, 0.0}; }
    static constexpr Alignment bottomLeft() { return {-1.0, 1.0}; }
    static constexpr Alignment bottomCenter() { return {0.0, 1.0}; }
    static constexpr Alignment bottomRight() { return {1.0, 1.0}; }

private:
    double x_ = 0.0;
    double y_ = 0.0;
};

} // namespace vandrel
