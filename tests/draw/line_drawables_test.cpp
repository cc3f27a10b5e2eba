/*
 * Exercises the arrow line and the measure built on the same drag calls: geometry, stored form,
 * hit testing, painting and the measure's label. A line is described by its start position, its
 * length as the width, its direction as the rotation and the signed stroke offset as the height;
 * dragging either end derives these values again. Tests that need a page put the line into a frame
 * with lineIn and either ask for hits or paint the page and sample pixels. Pixel checks keep clear
 * of shape edges, because an edge pixel may be only partly covered.
 */
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/measure_drawable.h"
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

using test::colorNear;
using test::hits;
using test::jsonMap;
using test::kClear;
using test::paintPage;

// Each call makes a new painter and a new brush, so a test can recolour one line without touching
// another. The default centre position gives the line a height of 0.
std::shared_ptr<StrokePainter> stroke(Color color, double width, StrokePosition position = StrokePosition::center)
{
    return std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(color),
                                           StrokeSettings{.strokePosition = position, .strokeWidth = width});
}

// An arrow placed in a page at `start`, its end dragged to `end`.
template <class T = ArrowLineDrawable>
std::shared_ptr<T> lineIn(const std::shared_ptr<FrameDrawable>& root, Pt start, Pt end, std::shared_ptr<T> node)
{
    // The order matters: the end point is given on the page and converted into the parent's frame,
    // so the parent comes first, and the length and direction are measured from the start, so the
    // start comes before the end. From (50, 100) to (350, 100) this gives length 300 and rotation
    // 0.
    root->addChildren({node});
    node->setPosition(start);
    node->onDragEndPosition(end);
    test::settle();
    return node;
}

TEST(ArrowLine, ANewArrowIsAZeroLengthBlackLineWithoutMarks)
{
    auto arrow = Drawable::make<ArrowLineDrawable>();
    test::settle();
    EXPECT_EQ(arrow->size(), QSizeF(0, 0));
    EXPECT_EQ(arrow->rotation(), 0.0);
    EXPECT_EQ(arrow->name(), QString("Line"));
    EXPECT_EQ(arrow->beginArrowType(), LineEndType::none);
    EXPECT_EQ(arrow->endArrowType(), LineEndType::none);
    EXPECT_EQ(arrow->strokePainter()->strokeWidth(), 1.0);
    EXPECT_EQ(arrow->strokePainter()->brush()->toJson().dump(), R"({"type":"color","color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0}})");
    // A line of length zero still has a picture, at full opacity.
    EXPECT_TRUE(arrow->picture().hasPicture());
    EXPECT_EQ(arrow->picture().alpha(), 1.0);
}

// The height is half the stroke width with a sign: for width 4 it is 0 when centred, 2 outside and
// -2 inside. The end (30, 40) gives the length 50 in all three cases, so the stroke position
// affects the height alone.
TEST(ArrowLine, DraggingTheEndSetsLengthDirectionAndTheStrokeOffsetAsHeight)
{
    struct Case {
        StrokePosition position;
        double height;
    };
    for (const Case& c : {Case{StrokePosition::center, 0.0}, Case{StrokePosition::outside, 2.0},
                          Case{StrokePosition::inside, -2.0}}) {
        auto arrow = Drawable::make<ArrowLineDrawable>(ArrowLineArgs{.strokePainter = stroke(Color::black(), 4, c.position)});
        arrow->onDragEndPosition(Pt(30, 40));
        EXPECT_EQ(arrow->size(), QSizeF(50, c.height));
        EXPECT_DOUBLE_EQ(arrow->rotation(), std::atan2(40.0, 30.0));
        EXPECT_EQ(arrow->position(), Pt(0, 0));
    }

    // Inside a turned parent the point is taken in the parent's frame; the start stays.
    auto root = test::frame(400, 400);
    auto g = test::group(200, 200, Pt(100, 100));
    root->addChildren({g});
    g->setRotation(std::numbers::pi / 2);
    // In the group's frame the end lies 30 below the start, which is length 30 and a quarter turn.
    // On the page the same step points left, a half turn, so a line measured in page coordinates
    // would fail the rotation check.
    auto arrow = Drawable::make<ArrowLineDrawable>();
    g->addChildren({arrow});
    arrow->setMatrix(Matrix2D(Pt(10, 0), 0.0));
    arrow->onDragEndPosition(g->calculateGlobalMatrix().transformPoint(Pt(10, 30)));
    EXPECT_NEAR(arrow->size().width(), 30.0, 1e-9);
    EXPECT_NEAR(arrow->rotation(), std::numbers::pi / 2, 1e-9);
    EXPECT_TRUE(test::ptNear(arrow->position(), Pt(10, 0)));
}

// The direction goes to the nearest multiple of 15 degrees while the length stays the full
// distance to the pointer, not its projection on the snapped direction. (100, 10) lies at about
// 5.7 degrees and snaps to 0 with length 100.5; (100, 30) lies at about 16.7 and snaps to 15.
TEST(ArrowLine, ShiftSnapsTheDirectionToFifteenDegreeSteps)
{
    auto arrow = Drawable::make<ArrowLineDrawable>();
    arrow->onDragEndPosition(Pt(100, 10), true);
    EXPECT_NEAR(arrow->rotation(), 0.0, 1e-12);
    EXPECT_NEAR(arrow->size().width(), std::sqrt(10100.0), 1e-9);
    arrow->onDragEndPosition(Pt(100, 30), true);
    EXPECT_NEAR(arrow->rotation(), std::numbers::pi / 12, 1e-12);
    EXPECT_NEAR(arrow->size().width(), std::hypot(100.0, 30.0), 1e-9);
    // On the start point nothing snaps: the line keeps direction (1, 0).
    arrow->onDragEndPosition(Pt(0, 0), true);
    EXPECT_EQ(arrow->size().width(), 0.0);
    EXPECT_EQ(arrow->rotation(), 0.0);
}

// The end at (110, 10) stays put while the start goes to (110, 60), so the line now runs 50
// straight up: length 50 and rotation minus a quarter turn. The height stays 3, half of the
// outside stroke's width of 6.
TEST(ArrowLine, DraggingTheStartKeepsTheEndAndTheStrokeOffset)
{
    auto arrow = Drawable::make<ArrowLineDrawable>(ArrowLineArgs{.strokePainter = stroke(Color::black(), 6, StrokePosition::outside)});
    arrow->setPosition(Pt(10, 10));
    arrow->onDragEndPosition(Pt(110, 10));
    arrow->onDragStartPosition(Pt(110, 60));
    EXPECT_TRUE(test::ptNear(arrow->position(), Pt(110, 60)));
    EXPECT_NEAR(arrow->size().width(), 50.0, 1e-9);
    EXPECT_EQ(arrow->size().height(), 3.0);
    EXPECT_NEAR(arrow->rotation(), -std::numbers::pi / 2, 1e-12);
    // endPosition() is in the line's own frame, so the matrix has to bring it back before it can
    // be compared.
    EXPECT_TRUE(test::ptNear(arrow->matrix().transformPoint(arrow->endPosition()), Pt(110, 10), 1e-9));
}

// The end mark gets 6 - code, so that a reader mixing up the two keys is caught: code 2 gives
// begin 2 and end 4. Only at code 3 are both the same.
TEST(ArrowLine, EndCodesReadAndWriteAsIntegers)
{
    for (std::int64_t code = 0; code <= 6; ++code) {
        const auto type = lineEndTypeFromValue(code);
        EXPECT_EQ(lineEndTypeCode(type), code);
        const std::string record = R"({"type":"arrowLine","ArrowLineDrawableJsonFields.beginArrowType":)" +
                                   std::to_string(code) + R"(,"ArrowLineDrawableJsonFields.endArrowType":)" +
                                   std::to_string(6 - code) + "}";
        auto arrow = std::dynamic_pointer_cast<ArrowLineDrawable>(Drawable::fromJson(jsonMap(record.c_str())));
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->beginArrowType(), type);
        EXPECT_EQ(lineEndTypeCode(arrow->endArrowType()), 6 - code);
        EXPECT_EQ(arrow->toJson()["ArrowLineDrawableJsonFields.beginArrowType"], code);
    }
    // Codes outside 0 to 6 on either side fall back to no mark.
    EXPECT_EQ(lineEndTypeFromValue(9), LineEndType::none);
    EXPECT_EQ(lineEndTypeFromValue(-1), LineEndType::none);
    EXPECT_EQ(enumText(LineEndType::diamond), "LineEndType.diamond");
}

// The fixture's reports list lets a test see which keys the reader complained about.
class ArrowJson : public test::JsonReports {};

TEST_F(ArrowJson, MissingOrMistypedKeysTakeTheirDefaults)
{
    auto arrow = std::dynamic_pointer_cast<ArrowLineDrawable>(
        Drawable::fromJson(jsonMap(R"({"type":"arrowLine","ArrowLineDrawableJsonFields.endArrowType":3})")));
    EXPECT_EQ(arrow->endArrowType(), LineEndType::triangle);
    EXPECT_EQ(arrow->beginArrowType(), LineEndType::none);
    EXPECT_EQ(arrow->strokePainter()->strokePosition(), StrokePosition::inside) << "the painter reader's fallback";

    // The first read may have left reports of its own, which must not count below.
    reports.clear();
    arrow = std::dynamic_pointer_cast<ArrowLineDrawable>(
        Drawable::fromJson(jsonMap(R"({"type":"arrowLine","ArrowLineDrawableJsonFields.endArrowType":"3"})")));
    // The string "3" is not converted to the code 3: the key takes its default, as if it were
    // missing, and is reported exactly once.
    EXPECT_EQ(arrow->endArrowType(), LineEndType::none);
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.find("endArrowType") != std::string::npos; }),
              1);
}

TEST(ArrowLine, HitsNearTheSegmentAndWithinTheBoxOnly)
{
    auto root = test::frame(400, 200);
    auto arrow = lineIn(root, Pt(50, 100), Pt(350, 100), Drawable::make<ArrowLineDrawable>());
    // The line lies at y = 100 with a stroke width of 1, so the reach of about 10 comes from the
    // hit test and not from the ink: 9 away hits on both sides and 11 misses.
    EXPECT_TRUE(hits(*arrow, Pt(200, 109)));
    EXPECT_TRUE(hits(*arrow, Pt(200, 91)));
    EXPECT_FALSE(hits(*arrow, Pt(200, 111)));
    EXPECT_FALSE(hits(*arrow, Pt(200, 89)));

    // 10.5 beyond the end: the box test comes first, whatever the stroke's width.
    arrow->setStrokePainter(stroke(Color::black(), 30));
    // Half of the stroke's width of 30 would reach x = 365, yet the hits end 10 beyond the end at
    // 350.
    EXPECT_FALSE(hits(*arrow, Pt(360.5, 100)));
    EXPECT_TRUE(hits(*arrow, Pt(359.5, 100)));

    // A locked line is not hit even in its middle.
    arrow->setLocked(true);
    EXPECT_FALSE(hits(*arrow, Pt(200, 100)));
}

// Marks in a 10 x 10 box for a stroke of width 2: a triangle reaches 5 beyond the end and 5 back,
// a circle has diameter 10; the begin mark is turned to point away from the line.
TEST(ArrowLine, MarksSitInABoxOfFiveStrokeWidths)
{
    auto root = test::frame(200, 100);
    auto arrow = lineIn(root, Pt(50, 50), Pt(150, 50),
                        Drawable::make<ArrowLineDrawable>(ArrowLineArgs{LineEndType::circle, LineEndType::triangle, "Line",
                                                                        stroke(Color::rgb(1, 0, 0), 2)}));
    // The triangle spans x 145 to 155 and narrows towards 155. At x = 146 it is still over 4 high
    // on each side, so y = 46 is inked and 42 is not; at x = 144 only the thin line is left.
    const QImage image = paintPage(root, {200, 100});
    const QColor red(Qt::red);
    // The triangle: its tip 5 beyond the end, its base 5 back, 10 tall at the base.
    EXPECT_TRUE(colorNear(image.pixelColor(152, 50), red));
    EXPECT_TRUE(colorNear(image.pixelColor(156, 50), kClear));
    EXPECT_TRUE(colorNear(image.pixelColor(146, 46), red));
    EXPECT_TRUE(colorNear(image.pixelColor(146, 42), kClear));
    EXPECT_TRUE(colorNear(image.pixelColor(144, 46), kClear));
    // The circle on the start, 10 across.
    EXPECT_TRUE(colorNear(image.pixelColor(46, 50), red));
    EXPECT_TRUE(colorNear(image.pixelColor(50, 46), red));
    EXPECT_TRUE(colorNear(image.pixelColor(50, 43), kClear));
    EXPECT_TRUE(colorNear(image.pixelColor(43, 50), kClear));

    // Turned by a half turn: a triangle at the start points away from the line.
    arrow->setBeginArrowType(LineEndType::triangle);
    // The two pixels at y = 46 tell the direction: pointing left, the triangle is wide at x = 54
    // and narrow at 46. Without the half turn their colours would be swapped.
    const QImage turned = paintPage(root, {200, 100});
    EXPECT_TRUE(colorNear(turned.pixelColor(47, 50), red));
    EXPECT_TRUE(colorNear(turned.pixelColor(54, 46), red));
    EXPECT_TRUE(colorNear(turned.pixelColor(44, 50), kClear));
    EXPECT_TRUE(colorNear(turned.pixelColor(46, 46), kClear));
}

// Guards against a mark type that is accepted but draws nothing. Code 0 is the counter-check: it
// shows that the sampled area holds no ink from the line itself.
TEST(ArrowLine, EveryMarkPaintsAtTheEnd)
{
    for (std::int64_t code = 0; code <= 6; ++code) {
        auto root = test::frame(100, 60);
        auto arrow = lineIn(root, Pt(10, 30), Pt(60, 30),
                            Drawable::make<ArrowLineDrawable>(
                                ArrowLineArgs{LineEndType::none, lineEndTypeFromValue(code), "Line", stroke(Color::black(), 2)}));
        const QImage image = paintPage(root, {100, 60});
        // The stroke covers y 29 to 31, so the rows 24 to 27 can only hold ink of the mark, whose
        // box reaches 5 to each side of the end at (60, 30). The alpha limit ignores faint edge
        // pixels.
        int inked = 0;
        // Beside the line, near its end.
        for (int y = 24; y <= 27; ++y)
            for (int x = 54; x <= 66; ++x)
                inked += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        if (code == 0)
            EXPECT_EQ(inked, 0) << "code " << code;
        else
            EXPECT_GT(inked, 0) << "code " << code;
    }
}

// Painted one after the other, two half-opaque parts would reach an opacity of 0.75 where they
// overlap. Drawn opaque into one layer that is then faded, line, square and overlap share the same
// 0.5.
TEST(ArrowLine, ATranslucentArrowIsOneLayerSoOverlapsDoNotDarken)
{
    auto root = test::frame(200, 100);
    lineIn(root, Pt(20, 50), Pt(150, 50),
           Drawable::make<ArrowLineDrawable>(
               ArrowLineArgs{LineEndType::none, LineEndType::square, "Line", stroke(Color::rgb(0, 0, 1, 0.5), 4)}));
    const QImage image = paintPage(root, {200, 100});
    const QColor half(0, 0, 255, 128);
    // The square is five stroke widths across, x 140 to 160 and y 40 to 60, so (148, 50) lies on
    // both parts and (148, 42) on the square alone.
    EXPECT_TRUE(colorNear(image.pixelColor(80, 50), half)) << "the line alone";
    EXPECT_TRUE(colorNear(image.pixelColor(148, 50), half)) << "where the square covers the line";
    EXPECT_TRUE(colorNear(image.pixelColor(148, 42), half)) << "the square alone";

    // A wide stroke keeps its full width and round caps in the layer.
    auto wide = test::frame(200, 100);
    lineIn(wide, Pt(40, 50), Pt(160, 50),
           Drawable::make<ArrowLineDrawable>(ArrowLineArgs{.strokePainter = stroke(Color::rgb(0, 0, 1, 0.5), 21)}));
    // Half the width is 10.5, so ink runs from y 39.5 to 60.5 and the cap reaches x = 170.5. A
    // layer sized too tightly would cut off the samples at 59, 40 and 169.
    const QImage thick = paintPage(wide, {200, 100});
    EXPECT_TRUE(colorNear(thick.pixelColor(100, 59), half));
    EXPECT_TRUE(colorNear(thick.pixelColor(100, 40), half));
    EXPECT_TRUE(colorNear(thick.pixelColor(169, 50), half)) << "the round cap";
    EXPECT_TRUE(colorNear(thick.pixelColor(100, 62), kClear));
}

TEST(ArrowLine, ItsShadowIsTheArrowInTheShadowColourBlurred)
{
    auto root = test::frame(200, 100);
    auto arrow = lineIn(root, Pt(20, 30), Pt(180, 30),
                        Drawable::make<ArrowLineDrawable>(ArrowLineArgs{.strokePainter = stroke(Color::rgb(1, 0, 0), 6)}));
    // The offset of 40 puts the shadow around y = 70, well clear of the red line at y = 30, so
    // neither colour mixes into the other's samples.
    arrow->addEffect(std::make_shared<ShadowEffect>(QPointF(0, 40), Color::rgb(0, 1, 0, 0.5), 2.0));
    const QImage image = paintPage(root, {200, 100});
    EXPECT_TRUE(colorNear(image.pixelColor(100, 30), QColor(Qt::red)));
    const QColor shadow = image.pixelColor(100, 70);
    EXPECT_EQ(shadow.red(), 0);
    EXPECT_GT(shadow.green(), 200) << "premultiplied back to the shadow's own green";
    EXPECT_NEAR(shadow.alpha(), 120, 15) << "half the colour's opacity, a little less for the blur";
    // The unblurred shadow would end at y = 73, so ink at 76 can only come from the blur, and it
    // must be fainter than the middle.
    EXPECT_GT(image.pixelColor(100, 76).alpha(), 0) << "blurred past the stroke's half width";
    EXPECT_LT(image.pixelColor(100, 76).alpha(), shadow.alpha());
}

// Marks for a stroke of width 4 sit in a box of 20, reaching 10 past both ends and to both sides.
// The bounds may be larger than that but not smaller, hence the inequalities.
TEST(ArrowLine, PaintBoundsHoldTheMarks)
{
    auto arrow = Drawable::make<ArrowLineDrawable>(
        ArrowLineArgs{LineEndType::square, LineEndType::triangle, "Line", stroke(Color::black(), 4)});
    arrow->onDragEndPosition(Pt(100, 0));
    const Recto r = arrow->paintBounds();
    EXPECT_LE(r.left(), -10.0);
    EXPECT_GE(r.right(), 110.0);
    EXPECT_LE(r.top(), -10.0);
    EXPECT_GE(r.bottom(), 10.0);
}

// --- MeasureDrawable ------------------------------------------------------------------------------

TEST(Measure, ANewMeasureShowsZeroPixelsWithBarsAtBothEnds)
{
    auto measure = Drawable::make<MeasureDrawable>();
    test::settle();
    EXPECT_EQ(measure->text().text(), QString("0px"));
    EXPECT_EQ(measure->text().style(), DrawTextStyle::measureDefault());
    EXPECT_EQ(measure->beginArrowType(), LineEndType::edge);
    EXPECT_EQ(measure->endArrowType(), LineEndType::edge);
    EXPECT_EQ(measure->name(), QString("Measure"));
    // Since the label is not among the children, code that walks the tree does not meet it; it is
    // reached through label().
    EXPECT_EQ(measure->label()->parent(), nullptr) << "owned, not a child";
    EXPECT_TRUE(measure->children().peek().empty());
}

// The second drag is vertical, so the text has to come from the length and not from the x
// distance. Halves round up: 2.5 gives 3, where rounding to even would give 2. The text is current
// right after the drag, without settling.
TEST(Measure, TheLabelShowsTheRoundedLength)
{
    auto measure = Drawable::make<MeasureDrawable>();
    measure->onDragEndPosition(Pt(150.4, 0));
    EXPECT_EQ(measure->text().text(), QString("150px"));
    measure->onDragEndPosition(Pt(0, 150.6));
    EXPECT_EQ(measure->text().text(), QString("151px"));
    EXPECT_EQ(MeasureDrawable::lengthText(2.5), QString("3px"));
}

// Where the label's centre lies on the page, relative to the line's middle, in the line's own
// "up" direction for a line drawn left to right.
TEST(Measure, TheLabelStaysAboveTheLineUprightAndUnmirrored)
{
    struct Case {
        const char* name;
        Pt start;
        Pt end;
        bool mirrored;
    };
    // All three lines have their middle at (200, 100). Drawn to the left, the line is turned by a
    // half turn, and the mirrored one has its y axis flipped; in both, the side that is up on the
    // page is the opposite one in the line's own frame.
    for (const Case& c : {Case{"right", Pt(100, 100), Pt(300, 100), false}, Case{"left", Pt(300, 100), Pt(100, 100), false},
                          Case{"mirrored", Pt(100, 100), Pt(300, 100), true}}) {
        auto root = test::frame(400, 200);
        auto measure = lineIn(root, c.start, c.end, Drawable::make<MeasureDrawable>());
        if (c.mirrored)
            measure->setFlipY(Flip(true));
        test::settle();
        const Matrix2D global = measure->calculateGlobalMatrix();
        const QRectF label = measure->labelRect();
        const Pt centre = global.transformPoint(Pt(label.center().x(), label.center().y()));
        EXPECT_NEAR(centre.x(), 200.0, 1e-6) << c.name;
        EXPECT_LT(centre.y(), 100.0) << c.name << ": above the line on the page";
        // The centre also stays within one label height of the line, so a label placed far above
        // would fail.
        EXPECT_GT(centre.y(), 100.0 - label.height()) << c.name;
        // The label's frame on the page keeps x right and y down (not turned, not mirrored).
        const QTransform onPage = measure->labelFrame() * global.toQTransform();
        EXPECT_NEAR(onPage.m11(), 1.0, 1e-9) << c.name;
        EXPECT_NEAR(onPage.m22(), 1.0, 1e-9) << c.name;
        EXPECT_NEAR(onPage.m12(), 0.0, 1e-9) << c.name;
    }
}

// The label copies the stroke's colour when the length changes, but only if the stroke's colour is
// no longer the one it took before. This is what lets a colour set by the user survive further
// drags.
TEST(Measure, TheLabelTakesTheStrokeColourAndKeepsTheUsersOwnUntilTheBrushChanges)
{
    auto root = test::frame(300, 100);
    auto measure = lineIn(root, Pt(20, 60), Pt(220, 60),
                          Drawable::make<MeasureDrawable>(MeasureArgs{.strokePainter = stroke(Color::rgb(1, 0, 0), 2)}));
    const auto labelColor = [&] {
        // The cast holds as long as both painters use a ColorBrush, as they do throughout this
        // test.
        return std::dynamic_pointer_cast<ColorBrush>(measure->label()->fillPainter()->brush())->color();
    };
    EXPECT_EQ(labelColor(), Color::rgb(1, 0, 0));

    // Changing the stroke colour alone: the label follows at the next length change.
    std::dynamic_pointer_cast<ColorBrush>(measure->strokePainter()->brush())->setColor(Color::rgb(0, 0, 1));
    test::settle();
    EXPECT_EQ(labelColor(), Color::rgb(1, 0, 0));
    measure->onDragEndPosition(Pt(230, 60));
    EXPECT_EQ(labelColor(), Color::rgb(0, 0, 1));

    // A colour the user gives the label outlives length changes while the stroke stays.
    measure->label()->setFillPainter(test::fillWith(std::make_shared<ColorBrush>(Color::rgb(0, 1, 0))));
    measure->onDragEndPosition(Pt(240, 60));
    EXPECT_EQ(labelColor(), Color::rgb(0, 1, 0));
    // A new stroke colour ends the user's choice: at the next drag the label turns from green to
    // yellow.
    measure->setStrokePainter(stroke(Color::rgb(1, 1, 0), 2));
    measure->onDragEndPosition(Pt(250, 60));
    EXPECT_EQ(labelColor(), Color::rgb(1, 1, 0));
    // With a shared brush, recolouring the stroke would show in the label at once, which the check
    // before the first drag rules out too.
    EXPECT_NE(measure->label()->fillPainter()->brush(), measure->strokePainter()->brush()) << "a copy";

    // Read back from a document, the stored label colour is the user's too.
    measure->label()->setFillPainter(test::fillWith(std::make_shared<ColorBrush>(Color::rgb(0, 1, 0))));
    // The clone must not take the yellow of its stroke at its first drag.
    auto loaded = std::dynamic_pointer_cast<MeasureDrawable>(measure->clone());
    loaded->onDragEndPosition(Pt(100, 0));
    EXPECT_EQ(std::dynamic_pointer_cast<ColorBrush>(loaded->label()->fillPainter()->brush())->color(), Color::rgb(0, 1, 0));
}

TEST(Measure, PaintsItsLabelAboveTheLine)
{
    auto root = test::frame(300, 100);
    lineIn(root, Pt(50, 70), Pt(250, 70), Drawable::make<MeasureDrawable>(MeasureArgs{.strokePainter = stroke(Color::rgb(1, 0, 0), 2)}));
    const QImage image = paintPage(root, {300, 100});
    int above = 0, below = 0;
    // Columns 120 to 179 surround the middle at x = 150 and leave out the bars at 50 and 250. Rows
    // within 2 of y = 70 are skipped as the line's own ink, so what remains can only be the label.
    for (int y = 0; y < 100; ++y)
        for (int x = 120; x < 180; ++x)
            if (image.pixelColor(x, y).alpha() > 100 && std::abs(y - 70) > 2)
                (y < 70 ? above : below) += 1;
    EXPECT_GT(above, 20) << "the label's glyphs";
    EXPECT_EQ(below, 0);
}

TEST(Measure, TheLabelIsNotHitAwayFromTheLine)
{
    auto root = test::frame(400, 200);
    auto measure = lineIn(root, Pt(50, 100), Pt(350, 100),
                          Drawable::make<MeasureDrawable>(MeasureArgs{.textStyle = DrawTextStyle::measureDefault().copyWith({.fontSize = 40.0})}));
    const QRectF label = measure->labelRect();
    // The label has to be taller than the line's reach of about 10; otherwise a point near its top
    // would be hit through the line and the next check would prove nothing.
    ASSERT_GT(label.height(), 30.0);
    EXPECT_FALSE(hits(*measure, Pt(200, 100 + label.top() + 2)));
    // This point is 8 above the line, so it is hit because of the line.
    EXPECT_TRUE(hits(*measure, Pt(200, 100 - 8)));
}

} // namespace
} // namespace vandrel
