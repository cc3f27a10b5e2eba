#pragma once

#include "draw/common/pt.h"

#include <glm/vec2.hpp>

namespace vandrel {

// The point at t of the cubic with control points p[0] .. p[3].
inline glm::dvec2 cubicPoint(const glm::dvec2 (&p)[4], double t)
{
    const double u = 1.0 - t;
    return p[0] * (u * u * u) + p[1] * (3.0 * u * u * t) + p[2] * (3.0 * u * t * t) + p[3] * (t * t * t);
}

// A cubic bezier curve in the plane (z is ignored): the point at a parameter and the parameter of
// the curve point nearest to a given point.
class CubicCurve {
public:
    CubicCurve(const Pt& p0, const Pt& p1, const Pt& p2, const Pt& p3)
        : p_{glm::dvec2(p0.x(), p0.y()), glm::dvec2(p1.x(), p1.y()), glm::dvec2(p2.x(), p2.y()),
             glm::dvec2(p3.x(), p3.y())}
    {
    }

    // t in [0, 1]; z of the result is 0.
    Pt pointAt(double t) const;
    // The parameter in [0, 1] of the nearest curve point: the best of evenly spaced samples, refined
    // by a few Newton steps on the squared distance.
    double nearestT(const Pt& p) const;
    // The distance from p to the nearest curve point.
    double distanceTo(const Pt& p) const;

private:
    glm::dvec2 at(double t) const;
    glm::dvec2 derivative(double t) const;
    glm::dvec2 secondDerivative(double t) const;

    glm::dvec2 p_[4];
};

} // namespace vandrel
