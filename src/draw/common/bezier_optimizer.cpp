/*
 * Fits cubic segments to a polyline by repeated splitting, with an arc-length table to compare
 * points and curve. fitCurve drops repeats and hands the rest to a Fitter, which takes one index
 * range at a time: it computes length fractions into u_, solves for the two control distances and
 * measures the deviation. A range that misses the limit goes back on the stack as two ranges
 * sharing the split point. u_ describes the current range alone, so those steps must run in that
 * order.
 */
#include "draw/common/bezier_optimizer.h"

#include "draw/common/cubic_curve.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <cmath>
#include <limits>

namespace vandrel {

namespace {

using V = glm::dvec2;

// A fit is accepted when every inner point lies within this squared distance of the curve.
constexpr double kMaxSquaredError = 1.0;
// RelativeDistances has one entry more than this, for t = 0; the two must change together.
constexpr int kDistanceParts = 10;

struct Controls {
    V p[4];
};

V vec(const Pt& p)
{
    return {p.x(), p.y()};
}

Pt planar(const V& v)
{
    return {v.x, v.y, 0.0};
}

V normalize(const V& v)
{
    // A zero vector is returned as it is, since dividing it by its length would give NaN.
    const double length = glm::length(v);
    return length == 0.0 ? v : v / length;
}

// The unit direction from b towards a.
V createTangent(const V& a, const V& b)
{
    return normalize(a - b);
}

BezierOptimizer::RelativeDistances relativeDistances(const Controls& c)
{
    BezierOptimizer::RelativeDistances dist{};
    double sum = 0.0;
    V prev = c.p[0];
    for (int k = 1; k <= kDistanceParts; ++k) {
        const V p = cubicPoint(c.p, static_cast<double>(k) / kDistanceParts);
        sum += glm::length(p - prev);
        dist[static_cast<std::size_t>(k)] = sum;
        prev = p;
    }
    // A curve collapsed onto one point has sum 0, so every entry becomes NaN; findT then returns
    // NaN, and computeMaxError answers that with a split.
    for (double& d : dist)
        d /= sum;
    return dist;
}

// Fits pieces of one polyline given as index ranges; pieces are worked through with an explicit
// stack, left before right, so a long stroke cannot exhaust the call stack.
class Fitter {
public:
    explicit Fitter(const std::vector<Pt>& points) : points_(points) {}

    std::vector<CurveInfo> run()
    {
        const std::size_t n = points_.size();
        // Needs at least two points. Both end tangents point into the stroke, so tR runs from the
        // last point backwards and control distances are positive at either end.
        const V tL = createTangent(vec(points_[1]), vec(points_[0]));
        const V tR = createTangent(vec(points_[n - 2]), vec(points_[n - 1]));
        std::vector<Piece> stack{{0, n - 1, tL, tR}};
        while (!stack.empty()) {
            const Piece piece = stack.back();
            stack.pop_back();
            fit(piece, stack);
        }
        return std::move(out_);
    }

private:
    struct Piece {
        std::size_t first;
        std::size_t last;
        V tL;
        V tR;
    };

    V at(std::size_t i) const { return vec(points_[i]); }

    void addSegment(std::size_t first, std::size_t last, const Controls& c)
    {
        out_.push_back({CubicBezierSegment(points_[first], planar(c.p[1]), planar(c.p[2]), points_[last])});
    }

    void fit(const Piece& piece, std::vector<Piece>& stack)
    {
        const std::size_t first = piece.first;
        const std::size_t last = piece.last;
        const std::size_t n = last - first + 1;
        // No inner point is left to fit, so the controls sit a third of the chord along the
        // tangents: for (0, 0) and (3, 0), d is 1.
        if (n == 2) {
            const double d = glm::length(at(first) - at(last)) / 3.0;
            addSegment(first, last, {{at(first), at(first) + piece.tL * d, at(last) + piece.tR * d, at(last)}});
            return;
        }

        // Overwrites u_, which the next two calls read.
        chordLengthParameterize(first, last);
        const Controls segment = generateBezier(first, last, piece.tL, piece.tR);
        const auto [maxError, split] = computeMaxError(first, last, segment);
        if (maxError < kMaxSquaredError) {
            addSegment(first, last, segment);
            return;
        }

        // split counts from the start of the piece and is an inner index here, so s - 1 and s + 1
        // stay inside it and both halves are shorter than the piece, which ends the splitting.
        const std::size_t s = first + split;
        V centre = at(s - 1) - at(s + 1);
        // The stroke turns straight back at s, so its neighbours coincide and give no direction;
        // take the perpendicular of the incoming chord, which is not zero because consecutive
        // points differ.
        if (centre.x == 0.0 && centre.y == 0.0) {
            const V v = at(s - 1) - at(s);
            centre = V(-v.y, v.x);
        }
        const V toCentre = normalize(centre);
        // Opposite tangents on the two sides of s put both controls on one line through it, which
        // keeps the join smooth.
        const V fromCentre = toCentre * -1.0;
        // The right piece waits under the left one.
        stack.push_back({s, last, fromCentre, piece.tR});
        stack.push_back({first, s, piece.tL, toCentre});
    }

    void chordLengthParameterize(std::size_t first, std::size_t last)
    {
        const std::size_t n = last - first + 1;
        u_.assign(n, 0.0);
        // Points (0, 0), (3, 0), (3, 1) give lengths 0, 3, 4 and so fractions 0, 0.75, 1.
        for (std::size_t i = 1; i < n; ++i)
            u_[i] = u_[i - 1] + glm::length(at(first + i) - at(first + i - 1));
        const double total = u_[n - 1];
        for (double& value : u_)
            value /= total;
    }

    Controls generateBezier(std::size_t first, std::size_t last, const V& tL, const V& tR) const
    {
        const V firstPoint = at(first);
        const V lastPoint = at(last);
        // The curve with both controls on their end points; what it leaves between itself and the
        // stroke is what the two tangent distances have to make up.
        const Controls ends{{firstPoint, firstPoint, lastPoint, lastPoint}};
        double c00 = 0.0, c01 = 0.0, c10 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
        for (std::size_t i = 0; i < u_.size(); ++i) {
            const double u = u_[i];
            const double v = 1.0 - u;
            const V a1 = tL * (3.0 * u * v * v);
            const V a2 = tR * (3.0 * u * u * v);
            c00 += glm::dot(a1, a1);
            c01 += glm::dot(a1, a2);
            c10 += glm::dot(a1, a2);
            c11 += glm::dot(a2, a2);
            const V tmp = at(first + i) - cubicPoint(ends.p, u);
            x0 += glm::dot(a1, tmp);
            x1 += glm::dot(a2, tmp);
        }
        // Solves the 2 x 2 least-squares equations by Cramer's rule. A zero determinant sets both
        // distances to 0, which leads to the fallback below whenever the chord has a length.
        const double det = c00 * c11 - c10 * c01;
        double alphaL = det == 0.0 ? 0.0 : (x0 * c11 - x1 * c01) / det;
        double alphaR = det == 0.0 ? 0.0 : (c00 * x1 - c10 * x0) / det;

        // A control that falls behind its end point (or onto it) would make a loop or a cusp: fall
        // back to a third of the chord on both sides.
        const double segLength = glm::length(firstPoint - lastPoint);
        // Relative to the chord, so the test does not depend on the stroke's scale. For a piece
        // that ends where it starts it is 0, and the fallback puts all four controls on that
        // point.
        const double epsilon = 1.0e-6 * segLength;
        if (alphaL < epsilon || alphaR < epsilon) {
            alphaL = segLength / 3.0;
            alphaR = segLength / 3.0;
        }
        return {{firstPoint, firstPoint + tL * alphaL, lastPoint + tR * alphaR, lastPoint}};
    }

    struct MaxError {
        double distance;
        std::size_t split;
    };

    MaxError computeMaxError(std::size_t first, std::size_t last, const Controls& segment) const
    {
        const std::size_t n = last - first + 1;
        MaxError result{0.0, n / 2};
        const BezierOptimizer::RelativeDistances dist = relativeDistances(segment);
        // The end points lie on the curve by construction and are not measured.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            // u_[i] is a fraction of length, not a curve parameter, hence the conversion.
            const double t = BezierOptimizer::findT(u_[i], dist);
            const V p = cubicPoint(segment.p, t);
            const V point = at(first + i);
            double d = (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
            // A fit collapsed onto one point has no length to place the point along (NaN): it fits
            // nothing, so the piece is split there.
            if (std::isnan(d))
                d = std::numeric_limits<double>::infinity();
            // The first of equal maxima wins; if every distance is infinite, the split is at 1.
            if (d > result.distance) {
                result.distance = d;
                result.split = i;
            }
        }
        return result;
    }

    const std::vector<Pt>& points_;
    std::vector<double> u_;
    std::vector<CurveInfo> out_;
};

} // namespace

BezierOptimizer::RelativeDistances BezierOptimizer::mapTtoRelativeDistances(const CubicBezierSegment& segment)
{
    return relativeDistances({{vec(segment.pp()), vec(segment.pc()), vec(segment.nc()), vec(segment.np())}});
}

double BezierOptimizer::findT(double param, const RelativeDistances& dist)
{
    if (param < 0.0)
        return 0.0;
    if (param > 1.0)
        return 1.0;
    for (int k = 1; k <= kDistanceParts; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        // The last entry of a valid table is sum / sum, exactly 1, so any fraction up to 1 finds a
        // place. A NaN fails every comparison and reaches the end.
        if (param <= dist[ku]) {
            // Interpolates within the part: with dist[3] = 0.2 and dist[4] = 0.4, param 0.25 gives
            // 0.25 * 0.1 + 0.3 = 0.325.
            return (param - dist[ku - 1]) / (dist[ku] - dist[ku - 1]) * (1.0 / kDistanceParts) +
                   static_cast<double>(k - 1) / kDistanceParts;
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::vector<CurveInfo> BezierOptimizer::fitCurve(const std::vector<Pt>& points)
{
    if (points.size() < 2)
        return {};

    // A repeated point adds a zero-length chord and a zero tangent; all points equal would divide
    // 0 by 0.
    std::vector<Pt> distinct;
    distinct.reserve(points.size());
    for (const Pt& p : points) {
        // z is not compared, so of points that differ only in z the first is kept.
        if (distinct.empty() || p.x() != distinct.back().x() || p.y() != distinct.back().y())
            distinct.push_back(p);
    }
    if (distinct.size() < 2) {
        const Pt& p = distinct.front();
        return {CurveInfo{CubicBezierSegment(p, p, p, p)}};
    }
    // The Fitter refers to distinct without copying it, so it must not outlive this call.
    return Fitter(distinct).run();
}

} // namespace vandrel
