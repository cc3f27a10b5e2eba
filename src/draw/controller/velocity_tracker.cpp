/*
 * Keeps a short history of timed positions and fits a line through the recent ones, whose slope is
 * the velocity.
 */
#include "draw/controller/velocity_tracker.h"

#include <vector>

namespace vandrel {

namespace {

constexpr std::int64_t kHorizonMs = 100;
constexpr std::int64_t kPauseMs = 40;
constexpr std::size_t kHistory = 20;

} // namespace

void VelocityTracker::addPosition(std::int64_t timeMs, const QPointF& position)
{
    samples_.push_back({timeMs, position});
    if (samples_.size() > kHistory)
        samples_.pop_front();
}

QPointF VelocityTracker::velocity() const
{
    if (samples_.size() < 2)
        return {};
    const Sample& newest = samples_.back();
    std::vector<const Sample*> used{&newest};
    for (auto it = samples_.rbegin() + 1; it != samples_.rend(); ++it) {
        // Walks back from the newest sample: with times 20, 70 and 100, 70 is used and 20 ends the
        // walk, its gap being 50 ms.
        if (newest.time - it->time > kHorizonMs || used.back()->time - it->time > kPauseMs)
            break;
        used.push_back(&*it);
    }
    if (used.size() < 2)
        return {};
    double st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
    for (const Sample* s : used) {
        const double t = static_cast<double>(s->time - newest.time) / 1000.0;
        st += t;
        sx += s->position.x();
        sy += s->position.y();
        stt += t * t;
        stx += t * s->position.x();
        sty += t * s->position.y();
    }
    const double n = static_cast<double>(used.size());
    const double denominator = n * stt - st * st;
    // Zero when the samples share one time stamp, which leaves no slope to compute.
    if (denominator <= 0.0)
        return {};
    // Positions 0 and 5 taken 10 ms apart give 0.05 / 0.0001 = 500 pixels per second.
    return {(n * stx - st * sx) / denominator, (n * sty - st * sy) / denominator};
}

} // namespace vandrel
