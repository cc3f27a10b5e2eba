/*
 * Evaluates a planar cubic and its derivatives, and searches for the parameter nearest to a point.
 * The search compares squared distances at even samples to pick a starting place, then refines it;
 * distanceTo measures at the parameter found.
 */
#include "draw/common/cubic_curve.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace vandrel {

namespace {
// Steps of 1/32 in t; the refinement starts from the best of them.
constexpr int kSamples = 32;
constexpr int kNewtonSteps = 4;
} // namespace

glm::dvec2 CubicCurve::at(double t) const
{
    return cubicPoint(p_, t);
}

glm::dvec2 CubicCurve::derivative(double t) const
{
    const double u = 1.0 - t;
    return (p_[1] - p_[0]) * (3.0 * u * u) + (p_[2] - p_[1]) * (6.0 * u * t) + (p_[3] - p_[2]) * (3.0 * t * t);
}

glm::dvec2 CubicCurve::secondDerivative(double t) const
{
    const double u = 1.0 - t;
    return (p_[2] - p_[1] * 2.0 + p_[0]) * (6.0 * u) + (p_[3] - p_[2] * 2.0 + p_[1]) * (6.0 * t);
}

Pt CubicCurve::pointAt(double t) const
{
    const glm::dvec2 v = at(t);
    return {v.x, v.y, 0.0};
}

double CubicCurve::nearestT(const Pt& point) const
{
    const glm::dvec2 p(point.x(), point.y());
    double bestT = 0.0;
    double bestD = glm::dot(at(0.0) - p, at(0.0) - p);
    for (int i = 1; i <= kSamples; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        const glm::dvec2 d = at(t) - p;
        const double dist = glm::dot(d, d);
        // Strict, so the smallest t wins among equally near samples.
        if (dist < bestD) {
            bestD = dist;
            bestT = t;
        }
    }
    // Newton on f(t) = |B(t) - p|^2 / 2: f' = (B - p).B', f'' = B'.B' + (B - p).B''.
    double t = bestT;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const glm::dvec2 d = at(t) - p;
        const glm::dvec2 d1 = derivative(t);
        const double f1 = glm::dot(d, d1);
        const double f2 = glm::dot(d1, d1) + glm::dot(d, secondDerivative(t));
        // Without positive curvature a Newton step could head for a maximum; the negated test also
        // stops on NaN.
        if (!(f2 > 0.0))
            break;
        const double next = std::clamp(t - f1 / f2, 0.0, 1.0);
        const glm::dvec2 nd = at(next) - p;
        const double nextD = glm::dot(nd, nd);
        // A step counts only if it comes strictly nearer, so the result is never worse than the
        // best sample.
        if (!(nextD < bestD))
            break;
        bestD = nextD;
        bestT = next;
        t = next;
    }
    return bestT;
}

double CubicCurve::distanceTo(const Pt& p) const
{
    const glm::dvec2 d = at(nearestT(p)) - glm::dvec2(p.x(), p.y());
    return glm::length(d);
}

} // namespace vandrel
