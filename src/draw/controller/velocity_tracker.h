#pragma once

#include <QPointF>

#include <cstdint>
#include <deque>

namespace vandrel {

// Estimates the velocity of a pointer from its recent positions: a least-squares line through
// the samples of the last 100 ms, broken off at a pause of more than 40 ms.
class VelocityTracker {
public:
    void addPosition(std::int64_t timeMs, const QPointF& position);
    // Pixels per second; zero with fewer than two usable samples.
    QPointF velocity() const;

private:
    struct Sample {
        std::int64_t time;
        QPointF position;
    };
    std::deque<Sample> samples_;
};

} // namespace vandrel
