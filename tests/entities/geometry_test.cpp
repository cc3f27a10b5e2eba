/*
 * Covers the geometry types: observable points, lines and integer rectangles, plus edge names and
 * display bounds. A line holds its two points through shared pointers and listens to them, so
 * moving a point also notifies the lines built on it. Notifications are queued, and the tests
 * flush the microtask queue before they read a Counter. Much of the rest fixes rounding and
 * boundary rules, such as truncated centres, edges that swap and inclusive display borders.
 */
#include "entities/display_info.h"
#include "entities/edge.h"
#include "entities/line.h"
#include "entities/point_num.h"
#include "entities/rect_int.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace vandrel {
namespace {

// Works for any notifier type, because the delivered object is ignored and just the number of
// deliveries matters.
template <class T>
struct Counter {
    int count = 0;
    void on(T&) { ++count; }
};

// --- points and lines -------------------------------------------------------------------------

TEST(PointNum, SetNotifiesThePointAndEveryLineOnceOnlyOnChange)
{
    auto a = std::make_shared<PointInt>(0, 0);
    auto b = std::make_shared<PointInt>(10, 0);
    LineInt l1(a, b);
    // The second line shares b with the first but does not touch a, which lets the counts show who
    // is notified by which point.
    LineInt l2(b, std::make_shared<PointInt>(5, 5));
    Counter<PointInt> pa;
    Counter<LineInt> c1, c2;
    a->addListenerValue(bind<&Counter<PointInt>::on>(&pa));
    l1.addListenerValue(bind<&Counter<LineInt>::on>(&c1));
    l2.addListenerValue(bind<&Counter<LineInt>::on>(&c2));

    // Equal coordinates are no change, so neither the point nor its lines hear anything.
    a->set(PointInt(0, 0));
    flushMicrotasks();
    EXPECT_EQ(pa.count + c1.count + c2.count, 0);

    a->set(PointInt(0, 1));
    flushMicrotasks();
    EXPECT_EQ(pa.count, 1);
    EXPECT_EQ(c1.count, 1);
    EXPECT_EQ(c2.count, 0);

    // Both ends of l1 in one burst: one delivery of the line.
    l1.set(LineInt(3, 3, 4, 4));
    // Setting a line writes new coordinates into its existing points instead of replacing them.
    // That is why the other line, which shares b, is notified too, and why two moved ends still
    // give a single delivery for this line.
    flushMicrotasks();
    EXPECT_EQ(c1.count, 2);
    EXPECT_EQ(c2.count, 1);
    EXPECT_EQ(l1, LineInt(3, 3, 4, 4));
}

TEST(PointNum, DestroyedLineLeavesItsPointsClean)
{
    auto a = std::make_shared<PointInt>(0, 0);
    auto b = std::make_shared<PointInt>(1, 1);
    {
        LineInt line(a, b);
        EXPECT_EQ(a->listenerCount(), 1u);
    }
    // The line must remove itself from both points when destroyed. The points outlive it, and a
    // leftover listener would be called on a dead object at the next change.
    EXPECT_EQ(a->listenerCount(), 0u);
    EXPECT_EQ(b->listenerCount(), 0u);
    a->set(5, 5);
    flushMicrotasks(); // nothing may reach the destroyed line
}

// The angle is that of the vector from the argument to the point itself, so (10, 0) seen from (0,
// 0) gives 0 and the reverse gives pi. Equal x values are a case of their own: pi/2 if the point
// has the larger y, otherwise -pi/2, which includes two identical points.
TEST(PointNum, AngleOfVerticalAndHorizontalPairs)
{
    struct Case {
        std::int64_t x, y, ox, oy;
        double expected;
    };
    const double half = std::numbers::pi / 2;
    for (const Case& c : std::vector<Case>{{5, 10, 5, 4, half},
                                           {5, 10, 5, 12, -half},
                                           {5, 10, 5, 10, -half},
                                           {10, 0, 0, 0, 0.0},
                                           {0, 0, 10, 0, std::numbers::pi},
                                           {1, 1, 0, 0, std::numbers::pi / 4}}) {
        EXPECT_DOUBLE_EQ(PointInt(c.x, c.y).angle(PointInt(c.ox, c.oy)), c.expected) << c.x << "," << c.y;
    }
}

TEST(PointNum, MeasuresEqualityJsonAndText)
{
    EXPECT_EQ(PointInt(3, 4).magnitude(), 5.0);
    EXPECT_EQ(PointInt(3, 4).magnitudeSqr(), 25.0);
    EXPECT_EQ(PointInt(0, 0).distance(PointInt(-3, 4)), 5.0);
    EXPECT_EQ(PointInt(7, 1) - PointInt(2, 3), PointInt(5, -2));

    PointInt listened(3, 4);
    Counter<PointInt> c;
    listened.addListenerValue(bind<&Counter<PointInt>::on>(&c));
    // Listeners are not part of the value, so they affect neither equality nor the hash, and a
    // copy starts without them.
    EXPECT_EQ(listened, PointInt(3, 4));
    EXPECT_EQ(listened.hash(), PointInt(3, 4).hash());
    EXPECT_EQ(listened.copy().listenerCount(), 0u);

    EXPECT_EQ(PointInt(3, 4).toJson().dump(), R"({"x":3,"y":4})");
    // Reals keep their decimal point even when whole; without it the strict reader could not load
    // them back.
    EXPECT_EQ(PointReal(3, 4.5).toJson().dump(), R"({"x":3.0,"y":4.5})");
    EXPECT_EQ(PointInt::fromJson(JsonMap(PointInt(-3, 4).toJson())), PointInt(-3, 4));
    EXPECT_EQ(PointReal::fromJson(JsonMap(PointReal(0.1, -2).toJson())), PointReal(0.1, -2));
    // Integer JSON is refused for a real point with an exception, not converted.
    EXPECT_THROW(PointReal::fromJson(JsonMap(PointInt(1, 2).toJson())), JsonFieldTypeException);

    EXPECT_EQ(PointInt(3, 4).toString(), "Position{x: 3, y: 4}");
    EXPECT_EQ(PointReal(3, 0.5).toString(), "Position{x: 3.0, y: 0.5}");
    EXPECT_EQ(PointInt(1, 2).toOffset(), QPointF(1, 2));
    // Interpolating integer points gives a real point, so nothing is rounded: x is 0 + 5 * 0.3 =
    // 1.5 and y is 10 - 10 * 0.3 = 7.
    EXPECT_EQ(PointInt(0, 10).lerp(PointInt(5, 0), 0.3), PointReal(1.5, 7.0));
}

// The nearest point is sought on the segment, not on the endless line: (15, 0) is measured from
// the end (10, 0), and (-3, -4) from the start (0, 0), giving 5 each time.
TEST(Line, DistanceToPointClampsToTheSegment)
{
    LineInt line(0, 0, 10, 0);
    EXPECT_EQ(line.distanceToPoint(PointInt(5, 5)), 5.0);
    EXPECT_EQ(line.distanceToPoint(PointInt(15, 0)), 5.0);
    EXPECT_EQ(line.distanceToPoint(PointInt(-3, -4)), 5.0);
    EXPECT_EQ(line.distanceToPoint(PointInt(4, 0)), 0.0);
    // A line of zero length has no direction to project on, so the plain distance to its point is
    // used: offsets 3 and 4 give 5.
    EXPECT_EQ(LineInt(2, 2, 2, 2).distanceToPoint(PointInt(5, 6)), 5.0);
    EXPECT_EQ(line.length(), 10.0);
}

TEST(Line, ExtendKeepsTheCentreAndLerpInterpolatesBothEnds)
{
    // The amount is the total change in length, half at each end: 10 moves both ends out by 5, and
    // -4 pulls both in by 2.
    EXPECT_EQ(LineInt(0, 0, 10, 0).extend(10), LineReal(-5, 0, 15, 0));
    EXPECT_EQ(LineInt(0, 0, 10, 0).extend(-4), LineReal(2, 0, 8, 0));
    EXPECT_EQ(LineInt(0, 0, 0, 10).extend(2), LineReal(0, -1, 0, 11));
    // Without a direction there is nothing to extend along, so the line stays as it is instead of
    // turning into NaN.
    EXPECT_EQ(LineInt(3, 4, 3, 4).extend(10), LineReal(3, 4, 3, 4));
    // The ends are interpolated separately: the first x goes a quarter of the way from 0 to 10,
    // the second from 10 to 0, giving 2.5 and 7.5.
    EXPECT_EQ(LineInt(0, 0, 10, 10).lerp(LineInt(10, 0, 0, 10), 0.25), LineReal(2.5, 0, 7.5, 10));
    EXPECT_EQ(LineInt(0, 0, 1, 1).toString(), "Line{a: Position{x: 0, y: 0}, b: Position{x: 1, y: 1}}");
    EXPECT_EQ(LineInt(0, 0, 1, 1).hash(), LineInt(0, 0, 1, 1).hash());
    // The ends are ordered, so a reversed line is a different value.
    EXPECT_FALSE(LineInt(0, 0, 1, 1) == LineInt(1, 1, 0, 0));
}

TEST(Edge, NamesAndAlignments)
{
    EXPECT_EQ(kEdges.size(), 8u);
    for (Edge e : kEdges) {
        EXPECT_EQ(edgeFromName(name(e)), e);
        EXPECT_EQ(toString(e), std::string("Edge.") + name(e));
    }
    EXPECT_EQ(alignment(Edge::bottomRight), Qt::AlignBottom | Qt::AlignRight);
    // Names must match in case; an unknown one yields an empty optional.
    EXPECT_EQ(edgeFromName("TopLeft"), std::nullopt);
}

// --- RectInt ----------------------------------------------------------------------------------

void expectEdges(const RectInt& r, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    EXPECT_EQ(r.left(), left);
    EXPECT_EQ(r.top(), top);
    EXPECT_EQ(r.right(), right);
    EXPECT_EQ(r.bottom(), bottom);
}

TEST(RectInt, FromPointsOrdersAndIncludeGrowsByOne)
{
    // The two corners may come in any order, as each axis is sorted on its own.
    expectEdges(RectInt::fromPoints(PointInt(10, 20), PointInt(4, 8)), 4, 8, 10, 20);
    expectEdges(RectInt::fromPointsInclude(PointInt(10, 20), PointInt(4, 8)), 4, 8, 11, 21);
    // The right and bottom edges lie one past the larger coordinate, so a single point becomes a 1
    // by 1 rectangle instead of an empty one.
    expectEdges(RectInt::fromPointsInclude(PointInt(-3, 7), PointInt(-3, 7)), -3, 7, -2, 8);
    expectEdges(RectInt::fromLTWH(5, 5, -10, 2), 5, 5, -5, 7); // a negative size is kept as given
}

struct SetterCase {
    // Becomes part of the test name, so it has to be unique within the table and use just letters,
    // digits or underscores.
    const char* name;
    void (RectInt::*setter)(std::int64_t);
    std::int64_t value;
    std::int64_t left, top, right, bottom;
};

class RectIntSetter : public ::testing::TestWithParam<SetterCase> {};

// Moving one edge past its opposite exchanges the two, which keeps left <= right and top <=
// bottom. Both edges change then, yet listeners get one call.
TEST_P(RectIntSetter, SwapsPastTheOppositeEdgeAndNotifiesOnce)
{
    const auto& c = GetParam();
    RectInt r = RectInt::fromLTWH(0, 0, 10, 10);
    Counter<RectInt> counter;
    r.addListenerValue(bind<&Counter<RectInt>::on>(&counter));
    (r.*c.setter)(c.value);
    flushMicrotasks();
    expectEdges(r, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(counter.count, 1);
}

// Starting from 0..10, a left edge of 15 gives left 10 and right 15, and a bottom of -3 gives top
// -3 and bottom 0. A left edge of 10 lands exactly on the right one and leaves a width of zero.
INSTANTIATE_TEST_SUITE_P(Table, RectIntSetter,
                         ::testing::Values(SetterCase{"leftPastRight", &RectInt::setLeft, 15, 10, 0, 15, 10},
                                           SetterCase{"leftInside", &RectInt::setLeft, 4, 4, 0, 10, 10},
                                           SetterCase{"leftOnRight", &RectInt::setLeft, 10, 10, 0, 10, 10},
                                           SetterCase{"rightPastLeft", &RectInt::setRight, -5, -5, 0, 0, 10},
                                           SetterCase{"rightOutside", &RectInt::setRight, 20, 0, 0, 20, 10},
                                           SetterCase{"topPastBottom", &RectInt::setTop, 12, 0, 10, 10, 12},
                                           SetterCase{"bottomAboveTop", &RectInt::setBottom, -3, 0, -3, 10, 0},
                                           SetterCase{"bottomInside", &RectInt::setBottom, 7, 0, 0, 10, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectInt, CurrentValuesAndEqualSetNotifyNobody)
{
    RectInt r = RectInt::fromLTWH(1, 2, 3, 4);
    Counter<RectInt> counter;
    r.addListenerValue(bind<&Counter<RectInt>::on>(&counter));
    r.setLeft(1);
    // The right edge is 1 + 3 = 4 and the bottom 2 + 4 = 6, so these calls repeat the present
    // values.
    r.setRight(4);
    r.setTop(2);
    r.setBottom(6);
    r.set(RectInt::fromLTWH(1, 2, 3, 4));
    flushMicrotasks();
    EXPECT_EQ(counter.count, 0);
    r.set(RectInt::fromLTWH(0, 0, 5, 5));
    r.setLeft(2);
    flushMicrotasks();
    // A full set and a single-edge change before the flush arrive as one delivery.
    EXPECT_EQ(counter.count, 1);
    expectEdges(r, 2, 0, 5, 5);
}

TEST(RectInt, CornersAndCentresTruncateTowardZero)
{
    const RectInt a = RectInt::fromLTWH(0, 0, 5, 5);
    EXPECT_EQ(a.centerTop(), PointInt(2, 0));
    const RectInt b(-5, -5, 0, 0);
    // Half the size is truncated first and then added to the edge: 5 / 2 = 2 and -5 + 2 = -3.
    // Averaging the edges would give -2 instead.
    EXPECT_EQ(b.centerTop(), PointInt(-3, -5));
    EXPECT_EQ(b.centerLeft(), PointInt(-5, -3));
    const RectInt c(2, 4, 9, 13);
    EXPECT_EQ(c.topLeft(), PointInt(2, 4));
    EXPECT_EQ(c.topRight(), PointInt(9, 4));
    EXPECT_EQ(c.bottomLeft(), PointInt(2, 13));
    EXPECT_EQ(c.bottomRight(), PointInt(9, 13));
    EXPECT_EQ(c.centerLeft(), PointInt(2, 8));
    EXPECT_EQ(c.centerRight(), PointInt(9, 8));
    EXPECT_EQ(c.centerTop(), PointInt(5, 4));
    EXPECT_EQ(c.centerBottom(), PointInt(5, 13));
}

// Position and size are interpolated and cut to integers separately. Going from x 0, width 1 to x
// 1, width 2 at 0.5 gives 0 and 1, so the right edge is 1, while interpolating the edges 1 and 3
// would give 2.
TEST(RectInt, LerpTruncatesEachOfXYWidthHeight)
{
    const RectInt from = RectInt::fromLTWH(0, 0, 10, 10);
    const RectInt to = RectInt::fromLTWH(10, 10, 20, 20);
    EXPECT_EQ(from.lerp(to, 0.5), RectInt::fromLTWH(5, 5, 15, 15));
    EXPECT_EQ(from.lerp(to, 0.33), RectInt::fromLTWH(3, 3, 13, 13));
    EXPECT_EQ(to.lerp(from, 0.33), RectInt::fromLTWH(6, 6, 16, 16)); // 6.7 and 16.7 truncate down
    EXPECT_EQ(RectInt::fromLTWH(0, 0, 0, 0).lerp(RectInt::fromLTWH(-10, -10, 0, 0), 0.55),
              RectInt::fromLTWH(-5, -5, 0, 0)); // -5.5 truncates toward zero
    // The right edge is x + width, which may differ by one from the interpolated right edge.
    EXPECT_EQ(RectInt::fromLTWH(0, 0, 1, 1).lerp(RectInt::fromLTWH(1, 0, 2, 1), 0.5).right(), 1);
}

TEST(RectInt, ZeroIsFreshEachTime)
{
    RectInt z = RectInt::zero();
    EXPECT_EQ(z, RectInt::fromLTWH());
    // Rectangles are mutable, so a shared zero object would be spoiled for later callers by this
    // call.
    z.setRight(10);
    EXPECT_EQ(RectInt::zero(), RectInt::fromLTWH());
}

TEST(RectInt, EqualityHashTextAndConversions)
{
    const RectInt a = RectInt::fromLTWH(0, 0, 10, 10);
    EXPECT_EQ(a, RectInt(0, 0, 10, 10));
    EXPECT_EQ(a.hash(), RectInt(0, 0, 10, 10).hash());
    EXPECT_FALSE(a == RectInt(0, 0, 10, 11));
    // The text shows position and size, whereas the constructor above takes the four edges.
    EXPECT_EQ(a.toString(), "RectInt(x: 0, y: 0, width: 10, height: 10)");
    // QRect is built from a size, hence 4 - 1 = 3 and 8 - 2 = 6. Its own right() would answer 3,
    // not 4, because Qt counts the last pixel inside.
    EXPECT_EQ(RectInt(1, 2, 4, 8).toQRect(), QRect(1, 2, 3, 6));
    EXPECT_EQ(a.copy(), a);
}

// --- DisplayInfo ------------------------------------------------------------------------------

TEST(DisplayInfo, RectClampsNegativeSizesAndContainsIncludesEdges)
{
    DisplayInfo d;
    d.position = {1920, 0};
    d.size = {1280, 1024};
    EXPECT_EQ(d.rect(), QRectF(1920, 0, 1280, 1024));
    EXPECT_TRUE(d.containsInclusive(1920, 0));
    // The far corner at 1920 + 1280 = 3200 still counts as inside, so a point on the border
    // between two adjoining displays belongs to both.
    EXPECT_TRUE(d.containsInclusive(3200, 1024));
    EXPECT_FALSE(d.containsInclusive(3201, 500));
    EXPECT_FALSE(d.containsInclusive(1919, 500));
    d.size = {-5, 10};
    // A negative width collapses to zero at the same position. It does not reach to the left,
    // which is why x = 1915 is outside below while the remaining line at x = 1920 still contains
    // points.
    EXPECT_EQ(d.rect(), QRectF(1920, 0, 0, 10));
    EXPECT_TRUE(d.containsInclusive(1920, 10));
    EXPECT_FALSE(d.containsInclusive(1915, 10));

    // The positional values are id, name, position, size, visible position, visible size, primary
    // flag and dpi. Here the visible part starts 32 lower and is 32 shorter, so it ends at the
    // same bottom edge, 1080.
    DisplayInfo e{7, "DP-1", {0, 0}, {1920, 1080}, {0, 32}, {1920, 1048}, true, 1.5};
    EXPECT_EQ(e.toString(), "DisplayInfo(id: 7, name: DP-1, position: DisplayPosition(0, 0), size: "
                            "DisplaySize(1920, 1080), visiblePosition: DisplayPosition(0, 32), visibleSize: "
                            "DisplaySize(1920, 1048), isPrimary: true, dpi: 1.5)");
}

} // namespace
} // namespace vandrel
