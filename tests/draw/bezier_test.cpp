/*
 * Checks cubic segments and their JSON form, the search for the nearest point on a curve, the
 * observable chain of segments, and the fitter that turns a list of points into connected
 * segments. Several fitting tests hand the input points and the fitted chain to one shared check,
 * which looks at the ends, the joins and the distance from each input point to the curve. Listener
 * counts are read only after the microtask queue is flushed, because deliveries are deferred until
 * then.
 */
#include "draw/common/bezier.h"
#include "draw/common/bezier_optimizer.h"
#include "draw/common/cubic_curve.h"
#include "platform/microtask_queue.h"
#include "draw/draw_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vandrel {
namespace {

using test::ptNear;

// The order is that of the constructor's arguments, so the result reads from one end of the
// segment to the other.
std::vector<Pt> segmentPoints(const CubicBezierSegment& s)
{
    return {s.pp(), s.pc(), s.nc(), s.np()};
}

bool isFinite(const Pt& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// The distance from p to the nearest point of the chain.
double distanceToChain(const std::vector<CurveInfo>& chain, const Pt& p)
{
    // Starting from infinity makes an empty chain infinitely far away, so it fails a finite
    // tolerance instead of passing as a distance of zero.
    double best = std::numeric_limits<double>::infinity();
    for (const CurveInfo& info : chain)
        best = std::min(best, info.segment.curve().distanceTo(p));
    return best;
}

// Checks what every fitted chain must give: finite points, a connected chain from the first to
// the last input point, and every input point close to the curve.
void expectFaithfulChain(const std::vector<Pt>& points, const std::vector<CurveInfo>& chain, double tolerance)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on; here it keeps front()
    // and back() off an empty chain. The input points must not be empty either, since their ends
    // are read unchecked.
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front().segment.pp(), points.front());
    EXPECT_EQ(chain.back().segment.np(), points.back());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // All four points are looked at because the comparisons of ends and joins would not notice
        // a NaN in a control point.
        for (const Pt& p : segmentPoints(chain[i].segment)) {
            EXPECT_TRUE(isFinite(p)) << i;
        }
        // The last segment has no successor; writing the bound as i + 1 also avoids subtracting
        // from an unsigned size.
        if (i + 1 < chain.size()) {
            EXPECT_EQ(chain[i].segment.np(), chain[i + 1].segment.pp()) << i;
        }
    }
    // The distance is measured from the input points to the curve, so it bounds how far the chain
    // misses a point, not how it runs between two of them.
    for (const Pt& p : points)
        EXPECT_LE(distanceToChain(chain, p), tolerance) << p;
}

// --- segments ---------------------------------------------------------------------------------

class SegmentJson : public test::JsonReports {};

TEST_F(SegmentJson, WritesFourPointsInOrder)
{
    const CubicBezierSegment s(Pt(0, 0), Pt(1, 2), Pt(3, 4), Pt(5, 6, 1));
    EXPECT_EQ(s.toJson().dump(), R"({"pp":{"x":0.0,"y":0.0,"z":0.0},"pc":{"x":1.0,"y":2.0,"z":0.0},)"
                                 R"("nc":{"x":3.0,"y":4.0,"z":0.0},"np":{"x":5.0,"y":6.0,"z":1.0}})");
    EXPECT_EQ(CubicBezierSegment::fromJson(JsonMap(s.toJson())), s);
    EXPECT_TRUE(reports.empty());
}

// The absent point is replaced and reported, and reading goes on: the point after it still gets
// its own value.
TEST_F(SegmentJson, MissingPointReadsAsOrigin)
{
    const CubicBezierSegment s = CubicBezierSegment::fromJson(test::jsonMap(
        R"({"pp": {"x": 1.0, "y": 1.0, "z": 0.0}, "pc": {"x": 2.0, "y": 2.0, "z": 0.0}, "np": {"x": 4.0, "y": 4.0, "z": 0.0}})"));
    EXPECT_EQ(s.nc(), Pt(0, 0, 0));
    EXPECT_EQ(s.np(), Pt(4, 4, 0));
    EXPECT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), "The field 'nc' is null but required ('Map<String, dynamic>' expected)");
}

TEST(CubicBezierSegment, CopyWithTakesTheNextControlFirst)
{
    const CubicBezierSegment s(Pt(0, 0), Pt(1, 1), Pt(2, 2), Pt(3, 3));
    // With the ends left out, they keep their old values. The first argument, (8, 8), lands in the
    // third place of the new segment and the second, (7, 7), in the second place.
    EXPECT_EQ(s.copyWith(Pt(8, 8), Pt(7, 7)), CubicBezierSegment(Pt(0, 0), Pt(7, 7), Pt(8, 8), Pt(3, 3)));
    EXPECT_EQ(s.copyWith(Pt(8, 8), Pt(7, 7), Pt(-1, -1), Pt(9, 9)),
              CubicBezierSegment(Pt(-1, -1), Pt(7, 7), Pt(8, 8), Pt(9, 9)));
}

TEST(CubicCurve, PointAndNearestParameter)
{
    // Evenly spaced control points give constant speed, here x = 3t, so the expected parameters
    // can be worked out by hand: the point (1.2, 5) lies above x = 1.2, hence t = 1.2 / 3 = 0.4 at
    // distance 5.
    const CubicCurve line(Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0));
    EXPECT_EQ(line.pointAt(0), Pt(0, 0));
    EXPECT_EQ(line.pointAt(1), Pt(3, 0));
    EXPECT_TRUE(ptNear(line.pointAt(0.5), Pt(1.5, 0)));
    EXPECT_NEAR(line.nearestT(Pt(1.2, 5)), 0.4, 1e-9);
    // Beyond the ends the parameter is clamped: x = -4 would need a negative t and x = 10 a t
    // above 3.
    EXPECT_EQ(line.nearestT(Pt(-4, 0)), 0.0);
    EXPECT_EQ(line.nearestT(Pt(10, 1)), 1.0);
    EXPECT_NEAR(line.distanceTo(Pt(1.2, 5)), 5.0, 1e-9);

    // Along this arch x = 30t² - 20t³ only grows between 0 and 1, so a point on it belongs to a
    // single parameter and nearestT has one right answer.
    const CubicCurve arch(Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0));
    for (double t : {0.13, 0.5, 0.77}) {
        const Pt onCurve = arch.pointAt(t);
        EXPECT_NEAR(arch.nearestT(onCurve), t, 1e-6) << t;
        // A point off the curve along its normal comes back to the same place.
        EXPECT_LT(arch.distanceTo(onCurve), 1e-9);
    }
}

// --- the observable chain ---------------------------------------------------------------------

struct ChainListeners {
    int bezier = 0;
    int segments = 0;
    // Flushes first, so that what the last change queued is counted for that change, then hands
    // out both counts and zeroes them for the next step.
    void take(int& b, int& s)
    {
        flushMicrotasks();
        b = bezier;
        s = segments;
        bezier = segments = 0;
    }
};

// Each segment starts where the one before ends, giving a connected straight run from x = 0 to x =
// 9.
std::vector<CubicBezierSegment> threeSegments()
{
    return {CubicBezierSegment(Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0)),
            CubicBezierSegment(Pt(3, 0), Pt(4, 0), Pt(5, 0), Pt(6, 0)),
            CubicBezierSegment(Pt(6, 0), Pt(7, 0), Pt(8, 0), Pt(9, 0))};
}

TEST(Bezier, NotificationsReachTheRightListeners)
{
    Bezier bezier(threeSegments());
    ChainListeners heard;
    bezier.addListener(VoidCallback([&heard] { ++heard.bezier; }));
    bezier.segments().addListener(VoidCallback([&heard] { ++heard.segments; }));
    int b = 0, s = 0;

    bezier.translate(Pt(1, 2, 0));
    heard.take(b, s);
    EXPECT_EQ(b, 0) << "moving the points does not notify the chain itself";
    EXPECT_EQ(s, 1) << "three replacements, one delivery";
    // The last segment ran from x = 6 to 9 on y = 0; moved by (1, 2) it runs from 7 to 10 on y =
    // 2.
    EXPECT_EQ(bezier.segments().at(2), CubicBezierSegment(Pt(7, 2), Pt(8, 2), Pt(9, 2), Pt(10, 2)));

    bezier.scale(Pt(2, -1, 1));
    heard.take(b, s);
    EXPECT_EQ(b, 1);
    EXPECT_GE(s, 1);
    // The scaling works on the already moved chain: its start (1, 2) times (2, -1) is (2, -2).
    EXPECT_EQ(bezier.segments().at(0).pp(), Pt(2, -2, 0));

    bezier.addSegment(CubicBezierSegment(Pt(20, -2), Pt(21, 0), Pt(22, 0), Pt(23, 0)));
    heard.take(b, s);
    EXPECT_EQ(b, 1);
    EXPECT_GE(s, 1);
    EXPECT_EQ(bezier.segments().size(), 4u);

    bezier.setSegments({});
    heard.take(b, s);
    EXPECT_EQ(b, 1);
    EXPECT_GE(s, 1);
    EXPECT_TRUE(bezier.segments().isEmpty());

    // A notification of the chain alone reaches the segment listeners too.
    bezier.notifyListeners();
    heard.take(b, s);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(s, 1);
}

// --- curve fitting ----------------------------------------------------------------------------

TEST(BezierOptimizer, TooFewPointsGiveNothing)
{
    EXPECT_TRUE(BezierOptimizer::fitCurve({}).empty());
    EXPECT_TRUE(BezierOptimizer::fitCurve({Pt(3, 4)}).empty());
}

// The chord is 9 long, so the controls belong at 3 and 6. With only two points there is no shape
// to fit.
TEST(BezierOptimizer, TwoPointsGiveThirdsOfTheChord)
{
    const auto chain = BezierOptimizer::fitCurve({Pt(0, 0), Pt(9, 0)});
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].segment, CubicBezierSegment(Pt(0, 0), Pt(3, 0), Pt(6, 0), Pt(9, 0)));
}

// A run of equal points counts once, so four points with doubled ends fit like two. If nothing but
// one place is left, the result is still one segment, with all its points there, unlike the empty
// chain for a single input point.
TEST(BezierOptimizer, RepeatedPointsAreDropped)
{
    struct Case {
        const char* name;
        std::vector<Pt> points;
        CubicBezierSegment expected;
    };
    const Case cases[] = {
        {"repeats at both ends", {Pt(0, 0), Pt(0, 0), Pt(9, 0), Pt(9, 0)},
         CubicBezierSegment(Pt(0, 0), Pt(3, 0), Pt(6, 0), Pt(9, 0))},
        {"two equal points", {Pt(2, 3), Pt(2, 3)}, CubicBezierSegment(Pt(2, 3), Pt(2, 3), Pt(2, 3), Pt(2, 3))},
        {"all points equal", {Pt(2, 3), Pt(2, 3), Pt(2, 3), Pt(2, 3)},
         CubicBezierSegment(Pt(2, 3), Pt(2, 3), Pt(2, 3), Pt(2, 3))},
    };
    for (const Case& c : cases) {
        const auto chain = BezierOptimizer::fitCurve(c.points);
        ASSERT_EQ(chain.size(), 1u) << c.name;
        EXPECT_EQ(chain[0].segment, c.expected) << c.name;
    }
}

TEST(BezierOptimizer, StraightEvenlySpacedPointsFitOneSegment)
{
    std::vector<Pt> points;
    for (int i = 0; i <= 8; ++i)
        points.emplace_back(i * 2.0, i * 1.0);
    const auto chain = BezierOptimizer::fitCurve(points);
    ASSERT_EQ(chain.size(), 1u);
    expectFaithfulChain(points, chain, 1e-9);
}

// The ends carry the z of the input, 5 and 7, while the controls have z = 0, also in the pieces of
// a chain that was split.
TEST(BezierOptimizer, EndPointsAreTheInputPointsAndControlsArePlanar)
{
    const std::vector<Pt> points{Pt(0, 0, 5), Pt(4, 3, 5), Pt(8, 0, 7)};
    const auto chain = BezierOptimizer::fitCurve(points);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front().segment.pp(), Pt(0, 0, 5));
    EXPECT_EQ(chain.back().segment.np(), Pt(8, 0, 7));
    for (const CurveInfo& info : chain) {
        EXPECT_EQ(info.segment.pc().z(), 0.0);
        EXPECT_EQ(info.segment.nc().z(), 0.0);
    }
}

TEST(BezierOptimizer, SplitsAtTheWorstPointWithOppositeTangents)
{
    // A sharp corner cannot be one cubic within a unit.
    const std::vector<Pt> points{Pt(0, 0), Pt(10, 0), Pt(20, 0), Pt(30, 0), Pt(30, 10), Pt(30, 20), Pt(30, 30)};
    const auto chain = BezierOptimizer::fitCurve(points);
    // With a single segment the loop below would have no join to look at and would pass without
    // checking anything.
    ASSERT_GE(chain.size(), 2u);
    expectFaithfulChain(points, chain, 1.0);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const Pt join = chain[i].segment.np();
        EXPECT_NE(std::find(points.begin(), points.end(), join), points.end()) << "joins are input points";
        // Both vectors lead away from the join, one back and one forward. A zero cross product
        // puts them on one line and a negative dot product makes them point apart, so the curve
        // passes through without a kink. A control lying on the join would give a dot product of 0
        // and fail.
        const Pt in = chain[i].segment.nc() - join;
        const Pt out = chain[i + 1].segment.pc() - join;
        EXPECT_NEAR(in.x() * out.y() - in.y() * out.x(), 0.0, 1e-9) << "the tangents are collinear";
        EXPECT_LT(in.x() * out.x() + in.y() * out.y(), 0.0) << "and opposite";
    }
}

TEST(BezierOptimizer, PenStrokesStayWithinAUnit)
{
    const double pi = std::numbers::pi;
    struct Stroke {
        const char* name;
        std::vector<Pt> points;
        // Closeness alone would also be met by one piece between every two neighbouring points,
        // 399 for the wave; this limit demands a real reduction there.
        std::size_t maxSegments;
    };
    std::vector<Stroke> strokes{{"wave", {}, 40}, {"loop", {}, 12}, {"zigzag", {}, 60}};
    // A smooth wave with a tremor below a unit.
    for (int i = 0; i < 400; ++i)
        strokes[0].points.emplace_back(i * 1.5, 40.0 * std::sin(i * 0.05) + 0.4 * std::sin(i * 0.9));
    // A closed loop: its first and last points coincide.
    for (int i = 0; i <= 120; ++i)
        strokes[1].points.emplace_back(50.0 * std::cos(2 * pi * i / 120.0), 50.0 * std::sin(2 * pi * i / 120.0));
    for (int i = 0; i < 60; ++i)
        strokes[2].points.emplace_back(i * 4.0, (i % 2) * 12.0);
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.name);
        const auto chain = BezierOptimizer::fitCurve(stroke.points);
        // The measure is taken at each point's share of the length, so the nearest point is closer.
        expectFaithfulChain(stroke.points, chain, 1.0);
        EXPECT_LE(chain.size(), stroke.maxSegments);
    }
}

TEST(BezierOptimizer, AStrokeThatTurnsBackKeepsItsTurningPoint)
{
    // Pieces whose ends coincide: a first fit there can collapse onto one point, which has no
    // length to measure the error along.
    const std::vector<Pt> strokes[] = {
        {Pt(0, 0), Pt(10, 0), Pt(0, 0)},
        {Pt(0, 0), Pt(0, 30), Pt(0, 0), Pt(40, 0)},
        {Pt(5, 5), Pt(8, 5), Pt(5, 5), Pt(8, 5), Pt(5, 5)},
    };
    for (const std::vector<Pt>& points : strokes) {
        // The second point differs between the strokes, so it is enough to tell which one failed
        // inside the shared check.
        SCOPED_TRACE(points[1].toString());
        expectFaithfulChain(points, BezierOptimizer::fitCurve(points), 1.0);
    }
}

TEST(BezierOptimizer, RelativeDistancesAndFindT)
{
    const auto even = BezierOptimizer::mapTtoRelativeDistances(
        CubicBezierSegment(Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0)));
    // The table holds the share of the length reached at equal steps of t. At constant speed that
    // share equals t, so entry k is k / 10 and the eleventh is 1.
    for (std::size_t k = 0; k < even.size(); ++k)
        EXPECT_NEAR(even[k], k / 10.0, 1e-12) << k;
    EXPECT_EQ(even.back(), 1.0);

    // Parameters outside 0 to 1 are clamped. 0.25 lies between the entries 0.2 and 0.3, so it
    // checks the interpolation: half way from t = 0.2 to t = 0.3.
    const std::pair<double, double> cases[] = {{-0.5, 0.0}, {1.5, 1.0}, {0.0, 0.0}, {0.25, 0.25}, {1.0, 1.0}};
    for (const auto& [param, t] : cases)
        EXPECT_NEAR(BezierOptimizer::findT(param, even), t, 1e-12) << param;

    // A table without room for the parameter gives NaN.
    BezierOptimizer::RelativeDistances broken{};
    // Comparisons with NaN are false, so no interval of this table can be found to hold 0.5.
    broken.fill(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(BezierOptimizer::findT(0.5, broken)));
}

} // namespace
} // namespace vandrel
