#pragma once

#include "draw/common/pt.h"

namespace vandrel {

// A segment from start to end, made on the spot by hit tests and handles. (Named apart from the
// entity Line of the core records, which is a different type.)
class DrawLine {
public:
    constexpr DrawLine(const Pt& start, const Pt& end) : start_(start), end_(end) {}

    constexpr const Pt& start() const { return start_; }
    constexpr const Pt& end() const { return end_; }

    // The distance from p to the nearest point of the segment; the projection is taken in x and y,
    // the distance over x, y and z. A segment of zero length measures to its start.
    double distanceToPoint(const Pt& p) const;

private:
    Pt start_;
    Pt end_;
};

} // namespace vandrel
