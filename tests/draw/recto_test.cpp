/*
 * Checks the rectangle types, above all the split between the edges a Recto stores and the ordered
 * edges it reports. A Recto may be drawn backwards: it then keeps left greater than right, or top
 * greater than bottom, and sets a flip flag for that axis. Tests of construction, inflating and
 * shifting therefore compare raw edges and flags through hasStored, while tests of accessors,
 * containment and corners expect the ordered view. The last tests cover RRecto, which adds a
 * radius for each corner and builds a painter path.
 */
#include "draw/common/matrix2d.h"
#include "draw/common/recto.h"
#include "draw/common/rrecto.h"
#include "draw/draw_test_support.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <limits>
#include <numbers>

namespace vandrel {
namespace {

using test::kNaN;

// Expected raw state of a Recto: the edges as kept, before any ordering, along with both flip
// flags.
struct Stored {
    double left, top, right, bottom;
    bool flipX, flipY;
};

::testing::AssertionResult hasStored(const Recto& r, const Stored& s)
{
    // The comparison is exact, so expected edges must be representable sums. An edge that is NaN
    // can never match.
    if (r.storedLeft() == s.left && r.storedTop() == s.top && r.storedRight() == s.right &&
        r.storedBottom() == s.bottom && r.flipX() == s.flipX && r.flipY() == s.flipY)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "stored (" << r.storedLeft() << ", " << r.storedTop() << ", "
                                         << r.storedRight() << ", " << r.storedBottom() << ") flips " << r.flipX()
                                         << r.flipY();
}

TEST(Recto, ConstructorsStoreEdgesAndSetFlips)
{
    struct Case {
        const char* name;
        Recto rect;
        Stored stored;
    };
    // A negative size is added to the start as it is: left 10 with width -4 stores right 6, and
    // since 6 is less than 10 the x axis counts as flipped. Building from two points orders the
    // edges first, so there the order of the points makes no difference.
    const Case cases[] = {
        {"LTWH negative width", Recto::fromLTWH(10, 10, -4, 6), {10, 10, 6, 16, true, false}},
        {"LTWH negative height", Recto::fromLTWH(0, 0, 3, -2), {0, 0, 3, -2, false, true}},
        {"size", Recto::fromSize(QSizeF(-3, 4)), {0, 0, -3, 4, true, false}},
        {"points", Recto::fromPoints(Pt(5, 1), Pt(2, 7)), {2, 1, 5, 7, false, false}},
        {"points swapped", Recto::fromPoints(Pt(2, 7), Pt(5, 1)), {2, 1, 5, 7, false, false}},
        {"center is always 10 x 10", Recto::fromCenter(QPointF(100, 50)), {95, 45, 105, 55, false, false}},
        {"plain rect keeps its edges", Recto::fromRect(PlainRect(10, 0, 0, 5)), {10, 0, 0, 5, true, false}},
        {"QRectF keeps its edges", Recto::fromRect(QRectF(10, 0, -10, 5)), {10, 0, 0, 5, true, false}},
        {"Recto gives ordered edges", Recto::fromRect(Recto::fromLTRB(10, 8, 0, 2)), {0, 2, 10, 8, false, false}},
        {"NaN edge is never flipped", Recto::fromLTRB(kNaN, kNaN, 0, 0), {kNaN, kNaN, 0, 0, false, false}},
    };
    for (const Case& c : cases) {
        // NaN equals nothing, so hasStored would fail on this case whatever was stored. Only the
        // flags are checked, and they stay false because an order comparison with NaN is false.
        if (std::isnan(c.stored.left)) {
            EXPECT_FALSE(c.rect.flipX()) << c.name;
            EXPECT_FALSE(c.rect.flipY()) << c.name;
            continue;
        }
        EXPECT_TRUE(hasStored(c.rect, c.stored)) << c.name;
    }
}

TEST(Recto, AccessorsAnswerForTheOrderedRectangle)
{
    // Stored as left 10 and right 6. The accessors swap these, so the width is 4 and not -4.
    const Recto r = Recto::fromLTWH(10, 10, -4, 6);
    EXPECT_EQ(r.left(), 6);
    EXPECT_EQ(r.right(), 10);
    EXPECT_EQ(r.width(), 4);

    const Recto both = Recto::fromLTRB(10, 20, 0, 0);
    EXPECT_EQ(both.topLeft(), QPointF(0, 0));
    EXPECT_EQ(both.topRight(), QPointF(10, 0));
    EXPECT_EQ(both.bottomRight(), QPointF(10, 20));
    EXPECT_EQ(both.bottomLeft(), QPointF(0, 20));
    EXPECT_EQ(both.center(), QPointF(5, 10));
    EXPECT_EQ(both.size(), QSizeF(10, 20));
    // The order runs from the top left to the top right, bottom right and bottom left, clockwise
    // on a page whose y axis points down.
    const std::array<QPointF, 4> corners{QPointF(0, 0), QPointF(10, 0), QPointF(10, 20), QPointF(0, 20)};
    EXPECT_EQ(both.getCorners(), corners);
    EXPECT_EQ(both.toQRectF(), QRectF(0, 0, 10, 20));
}

TEST(Recto, ContainsIncludesEveryEdge)
{
    const Recto box = Recto::fromLTRB(0, 0, 10, 10);
    const Recto drawnBackwards = Recto::fromLTRB(10, 10, 0, 0);
    // The right and bottom edges belong to the box just as the left and top ones do. A NaN
    // coordinate counts as outside.
    const std::pair<QPointF, bool> cases[] = {
        {{10, 10}, true}, {{0, 0}, true},    {{5, 10}, true},      {{0, 5}, true},
        {{5, 5}, true},   {{10.001, 5}, false}, {{5, -0.001}, false}, {{kNaN, 5}, false},
    };
    for (const auto& [point, inside] : cases) {
        EXPECT_EQ(box.contains(point), inside) << point.x() << ", " << point.y();
        EXPECT_EQ(drawnBackwards.contains(point), inside) << point.x() << ", " << point.y();
    }
}

TEST(Recto, InflateFollowsTheDrawingDirectionAndTurnsOver)
{
    struct Case {
        const char* name;
        Recto rect;
        double delta;
        Stored stored;
    };
    // The delta moves each stored edge away from its opposite in the direction of drawing. A box
    // stored from 10 to 0 grows by 2 to 12 and -2. Shrinking 0 to 10 by 6 gives 6 and 4: the edges
    // have passed each other, so the flags turn on instead of the size stopping at zero.
    const Case cases[] = {
        {"grow", Recto::fromLTRB(0, 0, 10, 10), 2, {-2, -2, 12, 12, false, false}},
        {"shrink past zero turns over", Recto::fromLTRB(0, 0, 10, 10), -6, {6, 6, 4, 4, true, true}},
        {"flipped grows outward", Recto::fromLTRB(10, 10, 0, 0), 2, {12, 12, -2, -2, true, true}},
        {"flipped shrinks inward", Recto::fromLTRB(10, 0, 0, 10), -1, {9, 1, 1, 9, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(hasStored(c.rect.inflate(c.delta), c.stored)) << c.name;

    // The ordered view of the turned box stored as 6 and 4 has a width of 2, which is the amount
    // by which the edges overshot.
    const Recto turned = Recto::fromLTRB(0, 0, 10, 10).inflate(-6);
    EXPECT_EQ(turned.left(), 4);
    EXPECT_EQ(turned.right(), 6);
    EXPECT_EQ(turned.width(), 2);
}

TEST(Recto, InflateEdgesActsOnStoredEdges)
{
    // Stored left 10 is the ordered right edge; the left inset still moves it.
    const Recto flipped = Recto::fromLTRB(10, 0, 0, 10);
    // Right goes from 0 to 0 - 3 = -3 and bottom from 10 to 10 + 4 = 14. On the flipped x axis,
    // left therefore grows towards larger x, to 11.
    EXPECT_TRUE(hasStored(flipped.inflateEdges(QMarginsF(1, 2, 3, 4)), {11, -2, -3, 14, true, false}));
    EXPECT_TRUE(hasStored(Recto::fromLTRB(0, 0, 10, 10).inflateEdges(QMarginsF(1, 2, 3, 4)),
                          {-1, -2, 13, 14, false, false}));
    // Insets past the size turn the box over.
    EXPECT_TRUE(hasStored(Recto::fromLTRB(0, 0, 10, 10).inflateEdges(QMarginsF(-8, 0, -8, 0)),
                          {8, 0, 2, 10, true, false}));
}

TEST(Recto, ShiftKeepsTheFlips)
{
    // Both edges of an axis move by the same amount, so their order cannot change.
    EXPECT_TRUE(hasStored(Recto::fromLTRB(10, 0, 0, 5).shift(QPointF(1, 2)), {11, 2, 1, 7, true, false}));
}

TEST(Recto, ExpandToIncludeGivesAnUnflippedUnion)
{
    struct Case {
        const char* name;
        Recto a;
        Recto b;
        Stored stored;
    };
    // The union is taken over ordered edges, so the directions of the inputs are lost. The flipped
    // second box reads as (15, -5, 20, 0), and joined with (0, 0, 10, 10) it gives (0, -5, 20,
    // 10).
    const Case cases[] = {
        {"overlapping", Recto::fromLTRB(0, 0, 10, 10), Recto::fromLTRB(5, -5, 20, 5), {0, -5, 20, 10, false, false}},
        // Zero-height boxes (horizontal lines) still count.
        {"lines", Recto::fromLTRB(0, 5, 10, 5), Recto::fromLTRB(2, 8, 4, 8), {0, 5, 10, 8, false, false}},
        {"points", Recto::fromLTRB(1, 1, 1, 1), Recto::fromLTRB(3, 4, 3, 4), {1, 1, 3, 4, false, false}},
        {"flipped inputs", Recto::fromLTRB(10, 10, 0, 0), Recto::fromLTRB(20, 0, 15, -5), {0, -5, 20, 10, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(hasStored(c.a.expandToInclude(c.b), c.stored)) << c.name;
    EXPECT_TRUE(hasStored(Recto::fromLTRB(0, 0, 1, 1).expandToInclude(PlainRect(2, 2, 3, 3)), {0, 0, 3, 3, false, false}));
}

TEST(Recto, InscribePlacesABoxOfTheGivenSize)
{
    const Recto outer = Recto::fromLTRB(0, 0, 100, 200);
    struct Case {
        Alignment alignment;
        QSizeF size;
        Stored stored;
    };
    // An alignment of -1 means the start, 0 the middle and 1 the end of the free space. For (0.5,
    // -0.5) with a 50 x 100 box, 50 units are free across and 100 down, so left is 25 * 1.5 = 37.5
    // and top is 50 * 0.5 = 25. A negative width is kept and shows up as a flip.
    const Case cases[] = {
        {Alignment::center(), {50, 50}, {25, 75, 75, 125, false, false}},
        {Alignment::topLeft(), {50, 50}, {0, 0, 50, 50, false, false}},
        {Alignment::bottomRight(), {50, 50}, {50, 150, 100, 200, false, false}},
        {Alignment(0.5, -0.5), {50, 100}, {37.5, 25, 87.5, 125, false, false}},
        {Alignment::topLeft(), {-10, 20}, {0, 0, -10, 20, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(hasStored(outer.inscribe(c.alignment, c.size), c.stored)) << c.alignment.x() << c.alignment.y();
}

TEST(Recto, TransformGivesAnUnflippedBoundingBox)
{
    const Recto bar = Recto::fromLTWH(0, 0, 100, 20);
    // The quarter turn maps (x, y) to (-y, x), so the 100 x 20 bar spans x -20 to 0 and y 0 to
    // 100. A tolerance is needed because the cosine of this angle is not exactly zero in floating
    // point.
    const Recto turned = bar.transform(Matrix2D(Pt(0, 0), std::numbers::pi / 2));
    EXPECT_NEAR(turned.width(), 20, 1e-9);
    EXPECT_NEAR(turned.height(), 100, 1e-9);
    EXPECT_NEAR(turned.left(), -20, 1e-9);
    EXPECT_FALSE(turned.flipX());
    EXPECT_FALSE(turned.flipY());

    // A mirroring matrix swaps the corners, yet the result is a bounding box with its edges put
    // back in order.
    const Recto mirrored = Recto::fromLTWH(0, 0, 10, 10).transform(Matrix2D(Pt(0, 0), 0, Pts(Pt(-1, 1, 1))));
    EXPECT_TRUE(hasStored(mirrored, {-10, 0, 0, 10, false, false}));
}

TEST(Recto, IntersectRectSeparatingAxes)
{
    const Recto selection = Recto::fromLTRB(0, 0, 10, 10);
    const Recto drawable = Recto::fromLTWH(0, 0, 20, 20);
    struct Case {
        const char* name;
        Recto selection;
        Recto other;
        Matrix2D matrix;
        bool expected;
    };
    // Touching edges count as a hit. Turned by 45 degrees, the 20 x 20 drawable becomes a diamond
    // with corners near (0, 0), (14.1, 14.1), (0, 28.3) and (-14.1, 14.1). The small selection
    // around (0, 10) lies wholly inside it, so looking only for drawable corners within the
    // selection would miss the hit.
    const Case cases[] = {
        {"only an edge shared", selection, Recto::fromLTWH(0, 0, 5, 5), Matrix2D(Pt(10, 0), 0), true},
        {"apart on x", selection, Recto::fromLTWH(0, 0, 5, 5), Matrix2D(Pt(10.5, 0), 0), false},
        {"apart on y", selection, Recto::fromLTWH(0, 0, 5, 5), Matrix2D(Pt(0, -5.5), 0), false},
        {"selection inside a rotated drawable", Recto::fromLTRB(-1, 9, 1, 11), drawable,
         Matrix2D(Pt(0, 0), std::numbers::pi / 4), true},
        // The rotated square's bounding box covers the selection, but its own edge separates them.
        {"apart on a rotated edge", Recto::fromLTRB(-14, 1, -12, 3), drawable,
         Matrix2D(Pt(0, 0), std::numbers::pi / 4), false},
        {"a point-sized drawable inside", selection, Recto::fromLTWH(0, 0, 0, 0), Matrix2D(Pt(5, 5), 0), true},
        {"a point-sized drawable outside", selection, Recto::fromLTWH(0, 0, 0, 0), Matrix2D(Pt(15, 5), 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.selection.intersectRect(c.other, c.matrix), c.expected) << c.name;
}

TEST(Recto, OverlapRectNeedsEveryMappedCornerInside)
{
    const Recto selection = Recto::fromLTRB(0, 0, 10, 10);
    const Recto small = Recto::fromLTWH(0, 0, 5, 5);
    EXPECT_TRUE(selection.overlapRect(small, Matrix2D(Pt(5, 5), 0))) << "corners on the edge count";
    EXPECT_FALSE(selection.overlapRect(small, Matrix2D(Pt(6, 5), 0)));
    // Turning by 0.1 about (5, 5) moves the far corner to about (9.5, 10.5), just below the
    // selection.
    EXPECT_FALSE(selection.overlapRect(small, Matrix2D(Pt(5, 5), 0.1)));
    // Turned by 45 degrees, the corners stay within x 1.5 to 8.5 and y 1 to 8.1.
    EXPECT_TRUE(selection.overlapRect(small, Matrix2D(Pt(5, 1), std::numbers::pi / 4)));
}

TEST(Recto, ScaledRunsBackwardsForANegativeFactor)
{
    const Recto r = Recto::fromLTRB(4, 6, 2, 10); // ordered (2, 6, 4, 10)
    // The factor multiplies the ordered edges and the result is not sorted again, so left -2 ends
    // up greater than right -4 and the mirroring stays visible.
    EXPECT_EQ(r.scaled(Pts(Pt(-1, 1, 1))), PlainRect(-2, 6, -4, 10));
    EXPECT_EQ(r.mulDouble(2, 0.5), PlainRect(4, 3, 8, 5));
}

TEST(Recto, TextForm)
{
    // The printed edges are the ordered ones, so the text shows left 0 although 10 was stored.
    // Only the flip flags reveal the drawing direction.
    EXPECT_EQ(Recto::fromLTRB(10, 0, 0, 4).toString(),
              "Recto(center: Offset(5.0, 2.0), width: 10.0, height: 4.0, left: 0.0, top: 0.0, right: 10.0, "
              "bottom: 4.0, flipX: true, flipY: false)");
}

TEST(RRecto, FromARectoUsesOrderedEdges)
{
    // The radii are passed bottom left, bottom right, top left, top right. Four different values
    // expose any mix-up, and the flipped input shows that they belong to the ordered corners.
    const RRecto r = RRecto::fromLTRBAndCorners(Recto::fromLTRB(10, 20, 0, 0), Radius::circular(1), Radius::circular(2),
                                                Radius::circular(3), Radius::circular(4));
    EXPECT_EQ(r.left(), 0);
    EXPECT_EQ(r.right(), 10);
    EXPECT_EQ(r.bottom(), 20);
    EXPECT_EQ(r.bottomLeftRadius(), Radius::circular(1));
    EXPECT_EQ(r.bottomRightRadius(), Radius::circular(2));
    EXPECT_EQ(r.topLeftRadius(), Radius::circular(3));
    EXPECT_EQ(r.topRightRadius(), Radius::circular(4));
    EXPECT_TRUE(r.recto().flipX());
    EXPECT_EQ(r.toString(), "RRecto(center: Offset(5.0, 10.0), width: 10.0, height: 20.0)");
}

TEST(RRecto, InflateGrowsRadiiAndClampsThemAtZero)
{
    const Radius three = Radius::circular(3);
    const RRecto r = RRecto::fromLTRBAndCorners(Recto::fromLTRB(0, 0, 20, 20), three, three, three, three);
    // Each radius would become 3 - 5 = -2 and is held at zero, while the edges still move the full
    // 5 units.
    const RRecto square = r.inflate(-5);
    EXPECT_EQ(square.left(), 5);
    EXPECT_EQ(square.width(), 10);
    for (const Radius& radius : {square.topLeftRadius(), square.topRightRadius(), square.bottomLeftRadius(),
                                 square.bottomRightRadius()})
        EXPECT_EQ(radius, Radius::zero());
    EXPECT_EQ(r.inflate(2).topLeftRadius(), Radius::circular(5));
    EXPECT_EQ(r.inflate(2).left(), -2);
}

TEST(RRecto, PathRoundsOnlyItsCorners)
{
    const Radius five = Radius::circular(5);
    const QPainterPath rounded =
        RRecto::fromLTRBAndCorners(Recto::fromLTRB(0, 0, 40, 20), five, five, five, five).toPath();
    // This point is 4.5 from the arc's centre (5, 5) on both axes, about 6.4 away and so beyond
    // the radius of 5.
    EXPECT_FALSE(rounded.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(rounded.contains(QPointF(5, 5)));
    EXPECT_TRUE(rounded.contains(QPointF(20, 0.5)));

    // Radii larger than the sides are scaled down so that the corners meet but stay inside.
    const Radius huge = Radius::circular(100);
    const QPainterPath pill =
        RRecto::fromLTRBAndCorners(Recto::fromLTRB(0, 0, 40, 20), huge, huge, huge, huge).toPath();
    // The path must still reach the full 40 x 20 box, with a tiny margin for rounding in the
    // curves. Two corners share a side of 20, so neither can use more than 10 of it.
    EXPECT_TRUE(pill.boundingRect().adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(QRectF(0, 0, 40, 20)));
    EXPECT_LE(pill.boundingRect().width(), 40 + 1e-9);
    EXPECT_TRUE(pill.contains(QPointF(20, 10)));

    // A corner with a radius on one axis only is square.
    const RRecto half = RRecto::fromLTRBAndCorners(Recto::fromLTRB(0, 0, 40, 20), Radius(5, 0), Radius(5, 0),
                                                   Radius(5, 0), Radius(5, 0));
    EXPECT_TRUE(half.toPath().contains(QPointF(0.5, 0.5)));
}

} // namespace
} // namespace vandrel
