#pragma once

#include <QElapsedTimer>

#include <cstdint>

namespace vandrel {

// The time the capture screen's animations run on, in milliseconds. The screen reads it once per
// frame; tests hand in a clock they move themselves.
class CaptureClock {
public:
    virtual ~CaptureClock() = default;
    virtual std::int64_t now() const = 0;
};

class SteadyCaptureClock : public CaptureClock {
public:
    SteadyCaptureClock() { timer_.start(); }
    std::int64_t now() const override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

class ManualCaptureClock : public CaptureClock {
public:
    std::int64_t now() const override { return now_; }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_ = 0;
};

// The easing curves of the capture views.
enum class Curve { linear, easeInOut, easeInOutCubic, easeOutCubic };
double transform(Curve curve, double t);

// A value between 0 and 1 that runs toward 0 or 1 over a duration (the full run; a part of it takes
// that part of the time), read through a curve. Reading needs the time: nothing ticks by itself.
class AnimationController {
public:
    AnimationController(int durationMs, Curve curve, double initial = 0.0)
        : duration_(durationMs), curve_(curve), from_(initial), to_(initial)
    {
    }

    // The value through the curve, and without it.
    double value(std::int64_t now) const { return transform(curve_, rawValue(now)); }
    double rawValue(std::int64_t now) const;
    bool isAnimating(std::int64_t now) const { return rawValue(now) != to_; }
    // Where it is heading.
    double target() const { return to_; }

    // Runs from where it is to 1, or to 0.
    void forward(std::int64_t now) { runTo(1.0, now); }
    void reverse(std::int64_t now) { runTo(0.0, now); }
    // Starts over from 0 toward 1.
    void restart(std::int64_t now);
    // Stops at the value.
    void set(double value);

private:
    void runTo(double target, std::int64_t now);

    int duration_;
    Curve curve_;
    double from_;
    double to_;
    std::int64_t start_ = 0;
};

} // namespace vandrel
