#include "presentation/screens/capture/widget/capture_animation.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// A cubic Bézier from (0, 0) to (1, 1) with the control points (x1, y1) and (x2, y2): y at x.
double cubicBezier(double x1, double y1, double x2, double y2, double x)
{
    const auto at = [](double a, double b, double t) {
        const double u = 1.0 - t;
        return 3.0 * u * u * t * a + 3.0 * u * t * t * b + t * t * t;
    };
    double low = 0.0, high = 1.0, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (low + high) / 2.0;
        if (at(x1, x2, t) < x)
            low = t;
        else
            high = t;
    }
    return at(y1, y2, t);
}

} // namespace

double transform(Curve curve, double t)
{
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    switch (curve) {
    case Curve::linear: return t;
    case Curve::easeInOut: return cubicBezier(0.42, 0.0, 0.58, 1.0, t);
    case Curve::easeInOutCubic: return cubicBezier(0.645, 0.045, 0.355, 1.0, t);
    case Curve::easeOutCubic: return cubicBezier(0.215, 0.61, 0.355, 1.0, t);
    }
    return t;
}

double AnimationController::rawValue(std::int64_t now) const
{
    const double span = std::abs(to_ - from_) * duration_;
    if (span <= 0.0 || now - start_ >= span)
        return to_;
    const double progress = std::max(0.0, static_cast<double>(now - start_) / span);
    return from_ + (to_ - from_) * progress;
}

void AnimationController::runTo(double target, std::int64_t now)
{
    from_ = rawValue(now);
    to_ = target;
    start_ = now;
}

void AnimationController::restart(std::int64_t now)
{
    from_ = 0.0;
    to_ = 1.0;
    start_ = now;
}

void AnimationController::set(double value)
{
    from_ = to_ = value;
}

} // namespace vandrel
