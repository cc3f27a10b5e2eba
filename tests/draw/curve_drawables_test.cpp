/*
 * Checks the two drawables made of cubic segments, the pen line and the Bezier line. Both keep
 * their points relative to their own top left corner and hold the place on the page in their
 * position: the tests call rebound on the pen to bring this about, while the Bezier line does it
 * by the time the test has settled. Resizing, hit testing, painting and JSON are then checked on
 * curves anchored this way. Many tests use straight segments, so that the expected numbers can be
 * worked out by hand.
 */
#include "draw/drawables/bezier_line_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/draw_effect.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"
#include "paint_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vandrel {
namespace {

using test::hits;
using test::jsonMap;
using test::paintPage;
using test::ptNear;

// Each control point lies on its own end point, which makes the cubic a straight line from a to b.
CubicBezierSegment straight(Pt a, Pt b)
{
    return {a, a, b, b};
}

// The box of all segment points.
QRectF pointBox(const std::vector<CubicBezierSegment>& segments)
{
    // The sides start inside out, so the first point sets all four. Control points count too, so
    // the box can be larger than the curve drawn; an empty list leaves it inside out.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const auto& s : segments)
        for (const Pt& p : {s.pp(), s.pc(), s.nc(), s.np()}) {
            left = std::min(left, p.x());
            top = std::min(top, p.y());
            right = std::max(right, p.x());
            bottom = std::max(bottom, p.y());
        }
    return {QPointF(left, top), QPointF(right, bottom)};
}

TEST(PenLine, ReboundMovesTheCurveToItsOwnOrigin)
{
    auto pen = Drawable::make<PenLineDrawable>();
    EXPECT_EQ(pen->name(), QString("Pen"));
    EXPECT_EQ(pen->size(), QSizeF(0, 0));
    // The points span x 20 to 120 and y 5 to 55, so rebound must take (20, 5) off each point, put
    // it into the position and set the size to 100 x 50. The inner control points lie within the
    // box of the end points, so the box of the points and that of the path agree.
    pen->bezier().setSegments({straight(Pt(20, 5), Pt(120, 55)), CubicBezierSegment(Pt(120, 55), Pt(100, 20), Pt(60, 50), Pt(20, 55))});
    pen->rebound();
    const QRectF box = pointBox(pen->segments());
    EXPECT_NEAR(box.left(), 0.0, 1e-9);
    EXPECT_NEAR(box.top(), 0.0, 1e-9);
    EXPECT_NEAR(box.right(), 100.0, 1e-9);
    EXPECT_NEAR(box.bottom(), 50.0, 1e-9);
    EXPECT_TRUE(ptNear(pen->position(), Pt(20, 5)));
    EXPECT_EQ(pen->size(), QSizeF(100, 50));
    EXPECT_EQ(pen->path().boundingRect(), QRectF(0, 0, 100, 50));
}

TEST(PenLine, ReboundKeepsATurnedCurveInPlace)
{
    auto pen = Drawable::make<PenLineDrawable>();
    pen->setRotation(std::numbers::pi / 2);
    pen->setPosition(Pt(100, 100));
    pen->bezier().setSegments({straight(Pt(20, 10), Pt(60, 30))});
    // Rebound shifts the points along the drawable's own axes, here turned by a quarter, so the
    // position cannot simply take the same (20, 10). What has to stay is where the first point
    // lands on the page, noted before the points change.
    const Pt before = pen->matrix().transformPoint(Pt(20, 10));
    pen->rebound();
    EXPECT_TRUE(ptNear(pen->matrix().transformPoint(pen->segments()[0].pp()), before, 1e-9));
}

TEST(PenLine, ResizingScalesTheSegmentsUnlessTheOldSideWasZero)
{
    auto pen = Drawable::make<PenLineDrawable>();
    pen->bezier().setSegments({straight(Pt(0, 0), Pt(100, 50))});
    pen->rebound();
    pen->setSize(QSizeF(200, 50));
    // The width doubles and the height stays, so (100, 50) becomes (200, 50). The segments are
    // read at once, the path only after settling.
    EXPECT_EQ(pen->segments()[0].np(), Pt(200, 50));
    EXPECT_EQ(pen->segments()[0].pp(), Pt(0, 0));
    test::settle();
    EXPECT_EQ(pen->path().boundingRect(), QRectF(0, 0, 200, 50));

    auto flat = Drawable::make<PenLineDrawable>();
    flat->bezier().setSegments({straight(Pt(0, 0), Pt(0, 50))});
    flat->rebound();
    ASSERT_EQ(flat->size(), QSizeF(0, 50));
    // A width of 0 gives no factor to reach 10, as dividing by it would spoil the points. The size
    // is taken and x stays 0.
    flat->setSize(QSizeF(10, 50));
    EXPECT_EQ(flat->size(), QSizeF(10, 50));
    EXPECT_EQ(flat->segments()[0].np(), Pt(0, 50)) << "nothing is scaled from a zero width";
}

TEST(CurveLines, HitWithinTenOfTheCurve)
{
    auto root = test::frame(300, 300);
    auto pen = Drawable::make<PenLineDrawable>();
    root->addChildren({pen});
    pen->bezier().setSegments({straight(Pt(0, 0), Pt(200, 0)), straight(Pt(200, 0), Pt(200, 100))});
    pen->rebound();
    pen->setPosition(Pt(50, 50));
    // On the page the curve runs along y = 50 from x = 50 to 250, then down x = 250 to y = 150. A
    // point 9 away hits and one exactly 10 away does not, so the limit itself is outside.
    EXPECT_TRUE(hits(*pen, Pt(100, 59)));
    EXPECT_FALSE(hits(*pen, Pt(100, 60)));
    EXPECT_TRUE(hits(*pen, Pt(241, 120)));
    EXPECT_FALSE(hits(*pen, Pt(150, 100))) << "inside the frame, far from the curve";
    pen->setVisible(false);
    // This point lies on the curve itself, so only the visibility can make it miss.
    EXPECT_FALSE(hits(*pen, Pt(100, 50)));
    EXPECT_FALSE(hits(*Drawable::make<PenLineDrawable>(), Pt(0, 0))) << "no segments";
}

TEST(CurveLines, BezierReanchorsAfterARestore)
{
    auto bezier = std::dynamic_pointer_cast<BezierLineDrawable>(Drawable::fromJson(jsonMap(
        R"({"type":"bezierLine","segments":[{"pp":{"x":10.0,"y":10.0,"z":0.0},"pc":{"x":30.0,"y":10.0,"z":0.0},)"
        R"("nc":{"x":50.0,"y":40.0,"z":0.0},"np":{"x":70.0,"y":40.0,"z":0.0}}]})")));
    ASSERT_TRUE(bezier);
    test::settle();
    // The record has no position and its points start at (10, 10). Settling moves that corner into
    // the position and leaves the points running from (0, 0) to (60, 30).
    EXPECT_TRUE(ptNear(bezier->segments()[0].pp(), Pt(0, 0)));
    EXPECT_TRUE(ptNear(bezier->segments()[0].np(), Pt(60, 30)));
    EXPECT_TRUE(ptNear(bezier->position(), Pt(10, 10)));
    EXPECT_EQ(bezier->size(), QSizeF(60, 30));
    EXPECT_EQ(Drawable::make<BezierLineDrawable>()->name(), QString("Bezier"));

    // Once in place, a save and a load change nothing.
    auto again = bezier->clone();
    // The copy is settled as well, so that a second anchoring, which would have to shift it by
    // nothing, has had its chance to run before the texts are compared.
    test::settle();
    EXPECT_EQ(again->toJson().dump(), bezier->toJson().dump());
}

TEST(CurveLines, AStraightSegmentLooksTheSameInBothKinds)
{
    // Each line gets a page of its own of the same size, so the two images can differ only by the
    // line.
    const auto render = [](DrawablePtr line) {
        auto root = test::frame(120, 120);
        root->addChildren({line});
        return paintPage(root, {120, 120});
    };
    const std::vector<CubicBezierSegment> segments{straight(Pt(10, 10), Pt(100, 80))};
    auto pen = Drawable::make<PenLineDrawable>();
    pen->bezier().setSegments(segments);
    pen->rebound();
    pen->setPosition(Pt(10, 10));
    auto bezier = Drawable::make<BezierLineDrawable>();
    bezier->bezier().setSegments(segments);
    // The Bezier line gets no call to rebound or setPosition: it has to find its place (10, 10) by
    // itself before it is painted.
    test::settle();
    const QImage a = render(pen);
    const QImage b = render(bezier);
    EXPECT_EQ(a, b);
    // The middle of the line from (10, 10) to (100, 80) must be painted; two blank images would be
    // equal too.
    EXPECT_GT(a.pixelColor(55, 45).alpha(), 100);
}

TEST(CurveLines, TheShadowIsAThinBlurredLineInTheShadowColour)
{
    auto root = test::frame(200, 100);
    auto pen = Drawable::make<PenLineDrawable>(std::make_shared<StrokePainter>(
        std::make_shared<ColorBrush>(Color::rgb(1, 0, 0)), StrokeSettings{.strokeWidth = 12}));
    root->addChildren({pen});
    pen->bezier().setSegments({straight(Pt(0, 0), Pt(160, 0))});
    pen->rebound();
    pen->setPosition(Pt(20, 20));
    // The line lies at y = 20, so an offset of 40 puts its shadow around y = 60. At the stroke's
    // width of 12 it would reach 6 to either side, to about y = 66, where nothing may be painted.
    const auto shadow = std::make_shared<ShadowEffect>(QPointF(0, 40), Color::rgb(0, 0, 1), 1.0);
    pen->addEffect(shadow);
    const QImage image = paintPage(root, {200, 100});
    EXPECT_GT(image.pixelColor(100, 60).blue(), 30);
    EXPECT_EQ(image.pixelColor(100, 60).red(), 0);
    EXPECT_EQ(image.pixelColor(100, 66).alpha(), 0) << "thin, whatever the stroke's width";
    EXPECT_EQ(shadow->shadowPaint().style, PainterStyleType::fill) << "the effect's own paint is left as it was";
}

class CurveJson : public test::JsonReports {};

TEST_F(CurveJson, SegmentsRoundTripAndHugeOnesDoNotHang)
{
    auto pen = Drawable::make<PenLineDrawable>();
    pen->bezier().setSegments({CubicBezierSegment(Pt(0, 0), Pt(10, 20), Pt(30, 20), Pt(40, 0))});
    pen->rebound();
    const JsonValue record = pen->toJson();
    EXPECT_EQ(record.begin().key(), "segments");
    // The key is this whole text, with the dot in it; records are written under it, so it has to
    // stay as it is.
    EXPECT_TRUE(record.contains("LineDrawableJsonFields.strokePaint"));
    auto loaded = Drawable::fromJsonValue(record);
    test::settle();
    EXPECT_EQ(loaded->toJson().dump(), record.dump());

    // A box wider than a double holds: left where it is, painted and hit without hanging.
    auto root = test::frame(100, 100);
    // From -1.7e308 to 1.7e308 the width would be 3.4e308, beyond the largest double of about
    // 1.8e308, so it overflows to infinity and cannot serve for anchoring or scaling.
    for (const char* type : {"penLine", "bezierLine"}) {
        const std::string text = std::string(R"({"type":")") + type +
                                 R"(","segments":[{"pp":{"x":-1.7e308,"y":0.0,"z":0.0},"pc":{"x":0.0,"y":0.0,"z":0.0},)"
                                 R"("nc":{"x":0.0,"y":0.0,"z":0.0},"np":{"x":1.7e308,"y":5.0,"z":0.0}}]})";
        DrawablePtr huge = Drawable::fromJson(jsonMap(text.c_str()));
        root->addChildren({huge});
        test::settle();
        // The picture is not looked at: what counts is that painting comes back. The second round
        // paints both huge lines, as the page keeps the first.
        paintPage(root, {100, 100});
        EXPECT_FALSE(hits(*huge, Pt(50, 50))) << type;
        EXPECT_EQ(huge->toJson()["segments"].size(), 1u) << type;
    }
    // A record without segments loads as a line with none, and is written with an empty list
    // rather than without the key.
    EXPECT_EQ(Drawable::fromJson(jsonMap(R"({"type":"bezierLine"})"))->toJson()["segments"].dump(), "[]");
}

} // namespace
} // namespace vandrel
