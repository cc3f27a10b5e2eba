/*
 * Pins the results of the small geometry value types and their free helper functions, mostly
 * through tables of input and expected value. Comparisons are exact nearly throughout, which works
 * because the inputs are chosen to give representable results, often 3-4-5 triangles. The JSON
 * tests also check the list of reports that reading leaves behind, not only the value read.
 */
#include "draw/common/draw_line.h"
#include "draw/common/flip.h"
#include "draw/common/plain_rect.h"
#include "draw/common/pt.h"
#include "draw/common/real_text.h"
#include "draw/common/recto.h"
#include "draw/common/offset_extension.h"
#include "draw/extensions/rect_extension.h"
#include "draw/extensions/size_extension.h"
#include "draw/draw_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace vandrel {
namespace {

using test::kNaN;

TEST(Pt, Arithmetic)
{
    const Pt a(1, 2, 3);
    const Pt b(4, 5, 6);
    struct Case {
        const char* name;
        Pt actual;
        Pt expected;
    };
    const Case cases[] = {
        {"plus", a + b, {5, 7, 9}},
        {"minus", a - b, {-3, -3, -3}},
        {"negate", -a, {-1, -2, -3}},
        {"times", a * 2.0, {2, 4, 6}},
        {"divide", a / 2.0, {0.5, 1, 1.5}},
        {"mul", a.mul(b), {4, 10, 18}},
        // z is divided by the first divisor, like x
        {"divBy", Pt(2, 4, 6).divBy(2, 4), {1, 1, 3}},
        {"abs", Pt(-1, 2, -3).abs(), {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    // Equality cannot tell 0 from -0, so the sign bit is read directly.
    const Pt negativeZero = Pt(-0.0, 1, 1).abs();
    EXPECT_FALSE(std::signbit(negativeZero.x()));
}

TEST(Pt, EqualityAndHash)
{
    EXPECT_EQ(Pt(1, 2, 3), Pt(1, 2, 3));
    EXPECT_NE(Pt(1, 2, 3), Pt(1, 2, 4));
    // NaN differs from itself, so a value holding one is not even equal to an identical copy.
    EXPECT_NE(Pt(kNaN, 0, 0), Pt(kNaN, 0, 0));
    EXPECT_EQ(Pt(1, 2, 3).hash(), Pt(1, 2, 3).hash());
    // 0 and -0 are equal points, so they must hash alike.
    EXPECT_EQ(Pt(0.0, 0, 0).hash(), Pt(-0.0, 0, 0).hash());

    // The duplicate is dropped only if hash and equality agree, leaving two entries.
    std::unordered_set<Pt> set{Pt(1, 2, 3), Pt(1, 2, 3), Pt(3, 2, 1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Pt, ConversionsAndText)
{
    const Pt p(1.5, -2, 4);
    // The implicit conversion keeps x and y and drops z.
    const QPointF offset = p;
    EXPECT_EQ(offset, QPointF(1.5, -2));
    EXPECT_EQ(Pt::fromOffset(QPointF(3, 4)), Pt(3, 4, 0));
    EXPECT_EQ(toPt(QPointF(3, 4)), Pt(3, 4, 0));
    EXPECT_EQ(p.toVector2(), glm::vec2(1.5f, -2.0f));
    EXPECT_EQ(Pt::fromVector3(p.toVector3()), p);
    EXPECT_EQ(p.dx(), p.x());
    EXPECT_EQ(p.dy(), p.y());
    EXPECT_EQ(p.toString(), "Pt(1.5, -2.0, 4.0)");
    // The default here is one on each axis, not zero, so an unset scale changes nothing.
    EXPECT_EQ(Pts(), Pt(1, 1, 1));
    EXPECT_EQ(Pts::one(), Pt(1, 1, 1));
}

TEST(RealText, ShortestReadableForm)
{
    // Whole numbers keep a trailing ".0", very small and very large values switch to an exponent,
    // and negative zero keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"},         {0.5, "0.5"},      {-3.0, "-3.0"},          {0.1, "0.1"},   {1e-7, "1e-7"},
        {1.5e21, "1.5e+21"},  {123456.789, "123456.789"},                  {-0.0, "-0.0"}, {kNaN, "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(realText(value), text);
}

class PtJson : public test::JsonReports {};

TEST_F(PtJson, WritesRealsInOrder)
{
    EXPECT_EQ(Pt(1, 2, 0).toJson().dump(), R"({"x":1.0,"y":2.0,"z":0.0})");
    const Pt odd(0.1, -1e-7, 1e300);
    EXPECT_EQ(Pt::fromJson(JsonMap(odd.toJson())), odd);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PtJson, MissingOrIntegerCoordinatesReadAsZeroAndAreReported)
{
    EXPECT_EQ(Pt::fromJson(test::jsonMap(R"({"x": 1.5})")), Pt(1.5, 0, 0));
    // One report for y and one for z, both absent from the input.
    EXPECT_EQ(reports.size(), 2u);
    // Reports pile up within a test, so the list is emptied before the next reading is checked.
    reports.clear();
    // An integer is not a real for the strict reader.
    EXPECT_EQ(Pt::fromJson(test::jsonMap(R"({"x": 3, "y": 2.0, "z": null})")), Pt(0, 2, 0));
    // The valid y leaves no report, and the order follows the reading of x before z.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "The field 'x' has wrong type ('double' expected but 'int' given)",
                           "The field 'z' is null but required ('double' expected)",
                       }));
}

TEST(Flip, ValueSemantics)
{
    EXPECT_EQ(Flip(true), Flip(true));
    EXPECT_NE(Flip(true), Flip(false));
    EXPECT_EQ(Flip(false).flip(), Flip(true));
    EXPECT_EQ(Flip(true).flip().flip(), Flip(true));
    EXPECT_EQ(Flip(true).hash(), std::hash<bool>{}(true));
    EXPECT_EQ(Flip(true).toString(), "Flip(true)");
    EXPECT_EQ(Flip().toString(), "Flip(false)");
}

TEST(OffsetExtension, VectorHelpers)
{
    EXPECT_EQ(dot(QPointF(1, 2), QPointF(3, 4)), 11.0);
    EXPECT_EQ(normalized(QPointF(3, 4)), QPointF(0.6, 0.8));
    // A vector without a usable length, zero or NaN, gives (0, 0) instead of the NaN that a plain
    // division would produce.
    EXPECT_EQ(normalized(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(normalized(QPointF(kNaN, 1)), QPointF(0, 0));
    // The z of 9 is ignored: the differences 3 and 4 give 5.
    EXPECT_EQ(distanceTo(QPointF(1, 1), Pt(4, 5, 9)), 5.0);
    EXPECT_EQ(scalePt(QPointF(2, 3), Pts(Pt(-1, 2, 5))), QPointF(-2, 6));
    EXPECT_EQ(toSize(QPointF(2, 3)), QSizeF(2, 3));
}

TEST(SizeExtension, Points)
{
    const QSizeF size(10, 4);
    EXPECT_EQ(centerPt(size), Pt(5, 2, 0));
    EXPECT_EQ(centerOffset(size), QPointF(5, 2));
    EXPECT_EQ(topRightPt(size), Pt(10, 0, 0));
    EXPECT_EQ(bottomLeftPt(size), Pt(0, 4, 0));
    EXPECT_EQ(scaledOffset(size, Pts(Pt(2, -1, 1))), QSizeF(20, -4));
    // The size is read as the point (10, 4), so the differences are again 3 and 4.
    EXPECT_EQ(distanceTo(size, Pt(13, 8, 0)), 5.0);
}

TEST(RectExtension, CornerPointsReadOrderedEdges)
{
    // Both axes are given backwards, yet top left must be the smallest x and y, not the first pair
    // passed in.
    const Recto flipped = Recto::fromLTRB(10, 20, 0, 0);
    EXPECT_EQ(topLeftPt(flipped), Pt(0, 0, 0));
    EXPECT_EQ(topRightPt(flipped), Pt(10, 0, 0));
    EXPECT_EQ(bottomLeftPt(flipped), Pt(0, 20, 0));
    EXPECT_EQ(bottomRightPt(flipped), Pt(10, 20, 0));
    EXPECT_EQ(centerPt(flipped), Pt(5, 10, 0));
    EXPECT_EQ(centerPt(PlainRect(0, 0, 4, 2)), Pt(2, 1, 0));
}

TEST(RectExtension, DistanceToRectangle)
{
    const Recto box = Recto::fromLTWH(0, 0, 10, 10);
    struct Case {
        Pt point;
        double expected;
    };
    // Points inside or on the border are at distance 0. Beside one edge only that axis counts, and
    // past a corner both do: (13, 14) is 3 and 4 away from (10, 10), which gives 5.
    const Case cases[] = {
        {{5, 5}, 0.0},   {{0, 0}, 0.0},   {{10, 5}, 0.0},  {{5, 10}, 0.0},  {{10, 10}, 0.0},
        {{-3, 5}, 3.0},  {{-3, -4}, 5.0}, {{13, 14}, 5.0}, {{5, 12}, 2.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(distanceTo(box, c.point), c.expected) << c.point;
        // The same for a box drawn the other way round and for a plain rectangle.
        EXPECT_EQ(distanceTo(Recto::fromLTRB(10, 10, 0, 0), c.point), c.expected) << c.point;
        EXPECT_EQ(distanceTo(PlainRect(0, 0, 10, 10), c.point), c.expected) << c.point;
    }
}

TEST(DrawLine, DistanceToPoint)
{
    struct Case {
        DrawLine line;
        Pt point;
        double expected;
    };
    // The nearest point is held within the segment. For (13, 4) it is the end (10, 0), which gives
    // 5, where an endless line would give 4. The segment of zero length has no direction to
    // project on, so its distance is that to the point itself.
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, {5, 3}, 3.0},
        {{{0, 0}, {10, 0}}, {13, 4}, 5.0},   // beyond the end
        {{{0, 0}, {10, 0}}, {-3, -4}, 5.0},  // before the start
        {{{2, 2}, {2, 2}}, {5, 6}, 5.0},     // a point-like segment
        {{{0, 0, 0}, {10, 0, 0}}, {5, 0, 2}, 2.0}, // z counts in the distance
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.line.distanceToPoint(c.point), c.expected) << c.point;
}

} // namespace
} // namespace vandrel
