/*
 * Renders small drawable trees into an in-memory image and checks single pixels against colours
 * worked out by hand. Most tests build a root frame, attach one drawable, place it, then hand the
 * root to paintPage and probe the image with colorNear or a bound on one channel. Probes sit clear
 * of shape edges unless the edge itself is under test, because antialiased edge pixels hold
 * blends. The zero blur and the transparency board work straight on a QImage without a drawable
 * tree, and the image brush test first has to write a file and wait until it is loaded.
 */
#include "draw/common/draw_canvas.h"
#include "draw/drawables/drawable_painter.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/models/draw_effect.h"
#include "draw/models/gradient_brushes.h"
#include "draw/models/mesh_gradient_brush.h"
#include "draw/models/image_brush.h"
#include "draw/shaders/image_filters.h"
#include "draw/shaders/transparency_shader.h"
#include "drawable_test_support.h"
#include "paint_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace vandrel {
namespace {

using test::rectangle;

using test::colorNear;
using test::fillWith;
using test::kClear;
using test::paintPage;

TEST(Painting, RectangleFillAndStrokeFollowTheStrokePositionRoundedOrSquare)
{
    struct Probe {
        // Added to 50, the page x of the rectangle's left edge, when the pixel is read, so
        // negative values and values from 100 upwards lie outside the fill.
        int x; // along the rectangle's horizontal centre line, in its own frame
        QColor color;
    };
    struct Case {
        const char* name;
        StrokePosition position;
        std::vector<Probe> probes;
    };
    const QColor red(Qt::red), blue(Qt::blue);
    // Measured from the left edge at 0, a stroke 10 wide covers -10 to 0 when outside, -5 to 5
    // when centred and 0 to 10 when inside. The right edge at 100 mirrors this: the centred stroke
    // ends at 105, so the probe at 106 is clear.
    const Case cases[] = {
        {"outside", StrokePosition::outside, {{-13, kClear}, {-6, blue}, {2, red}, {97, red}, {105, blue}, {112, kClear}}},
        {"center", StrokePosition::center, {{-8, kClear}, {-4, blue}, {3, blue}, {7, red}, {101, blue}, {106, kClear}}},
        {"inside", StrokePosition::inside, {{-3, kClear}, {2, blue}, {8, blue}, {12, red}, {92, blue}, {102, kClear}}},
    };
    // The same probes serve both radii. The box spans y 30 to 90 and a radius of 20 rounds only y
    // 30 to 50 and 70 to 90, so row 60 crosses straight sides in both cases.
    for (const double radius : {20.0, 0.0}) {
        for (const Case& c : cases) {
            auto root = test::frame(200, 120);
            auto node = rectangle(100, 60, Pt(), Color::rgb(1, 0, 0));
            node->setBorderRadius(radius);
            node->setStrokePainter(std::make_shared<StrokePainter>(
                std::make_shared<ColorBrush>(Color::rgb(0, 0, 1)), StrokeSettings{.strokePosition = c.position, .strokeWidth = 10}));
            root->addChildren({node});
            node->setPosition(Pt(50, 30));
            const QImage image = paintPage(root, {200, 120});
            for (const Probe& p : c.probes)
                EXPECT_TRUE(colorNear(image.pixelColor(50 + p.x, 60), p.color)) << c.name << " at x " << p.x << ", radius " << radius;
            // Near the box's corner. Rounded: 23.3 from the centre of the radius-20 arc, so outside
            // the fill, on the stroke unless it lies inside. Square: the fill of an outside stroke,
            // else the stroke.
            const QColor corner = radius > 0.0 ? (c.position == StrokePosition::inside ? kClear : blue)
                                               : (c.position == StrokePosition::outside ? red : blue);
            // On the rounded box the stroke spans radii 20 to 30 when outside, 15 to 25 when
            // centred and 10 to 20 when inside. The distance of 23.3 falls within the first two
            // and beyond the third, which is why only the inside stroke leaves this pixel clear.
            EXPECT_TRUE(colorNear(image.pixelColor(50 + 3, 30 + 3), corner)) << c.name << ": corner, radius " << radius;
        }
    }
}

// A diamond: the fill covers the polygon itself, the stroke is centred on the polygon built with
// the opposite offset, so an inside stroke lies outside the outline. The stroke is translucent so
// that the fill shows where the two overlap.
TEST(Painting, PolygonFillsItsOwnPathAndStrokesTheOffsetOne)
{
    auto root = test::frame(200, 200);
    auto node = Drawable::make<PolygonShapeDrawable>(PolygonArgs{
        fillWith(std::make_shared<ColorBrush>(Color::rgb(1, 0, 0))), 1.0, 4,
        std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::rgb(0, 0, 1, 0.5)),
                                        StrokeSettings{.strokePosition = StrokePosition::inside, .strokeWidth = 10})});
    // With the position set below, the diamond's corners touch the middles of the sides of the box
    // 50 to 150. Its lower right edge therefore runs from (150, 100) to (100, 150), which is the
    // line x + y = 250.
    node->setSize({100, 100});
    root->addChildren({node});
    node->setPosition(Pt(50, 50));
    const QImage image = paintPage(root, {200, 200});
    // Pixels on the diagonal cross the edge x + y = 250 at right angles; the stroke covers from
    // 1.5 inside that edge to 8.5 outside it.
    struct Probe {
        int k;
        QColor color;
    };
    // Pixel k has its centre at k + 0.5, so it lies (2k + 1 - 250) / 1.414 from the edge. That
    // gives -3.5 for 122, still plain fill, 2.1 for 126 and 6.4 for 129, both on the stroke with
    // nothing beneath, and 13.4 for 134, past the stroke.
    const Probe probes[] = {{120, Qt::red},
                            {122, Qt::red},
                            {126, QColor(0, 0, 255, 128)},
                            {129, QColor(0, 0, 255, 128)},
                            {134, kClear}};
    for (const Probe& p : probes)
        EXPECT_TRUE(colorNear(image.pixelColor(p.k, p.k), p.color)) << "at " << p.k;
}

// The start and the end of the sweep meet on the ray pointing right, so pixels just below and just
// above that ray must show opposite ends of the colour list. From the centre (50, 50), pixel (90,
// 55) is about 8 degrees into the turn, roughly 2 percent, and still nearly pure red.
TEST(Painting, SweepGradientRunsClockwiseFromTheRight)
{
    auto root = test::frame(100, 100);
    auto node = rectangle(100, 100);
    node->setFillPainter(fillWith(std::make_shared<SweepGradientBrush>(ColorList{Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)})));
    root->addChildren({node});
    const QImage image = paintPage(root, {100, 100});
    const QColor justBelowRight = image.pixelColor(90, 55);
    const QColor justAboveRight = image.pixelColor(90, 44);
    const QColor bottom = image.pixelColor(50, 90); // a quarter turn: 3/4 red
    const QColor top = image.pixelColor(50, 9);     // three quarters: 1/4 red
    EXPECT_GT(justBelowRight.red(), 230);
    EXPECT_GT(justAboveRight.blue(), 230);
    EXPECT_NEAR(bottom.red(), 191, 8);
    EXPECT_NEAR(top.red(), 64, 8);
}

TEST(Painting, RadialGradientReachesHalfTheShorterSideThenMirrors)
{
    auto root = test::frame(200, 100);
    auto node = rectangle(200, 100);
    node->setFillPainter(fillWith(std::make_shared<RadialGradientBrush>(ColorList{Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)})));
    root->addChildren({node});
    const QImage image = paintPage(root, {200, 100});
    EXPECT_GT(image.pixelColor(100, 50).red(), 245);
    EXPECT_GT(image.pixelColor(149, 50).blue(), 245) << "radius 50 on 200 x 100";
    EXPECT_NEAR(image.pixelColor(124, 50).red(), 128, 10);
    EXPECT_GT(image.pixelColor(196, 50).red(), 200) << "mirrored beyond the radius";
}

TEST(Painting, MeshGradientCornersTakeTheirColours)
{
    // The corner probes sit one pixel in, where the neighbouring colours already mix in slightly,
    // hence the wider tolerance of 6. In the middle the four corners weigh the same, and only red
    // and white carry any red, so two quarters of 255 give 128.
    auto root = test::frame(120, 80);
    auto node = rectangle(120, 80);
    // Top-left, bottom-left, top-right, bottom-right.
    node->setFillPainter(fillWith(std::make_shared<MeshGradientBrush>(
        ColorList{Color::rgb(1, 0, 0), Color::rgb(0, 1, 0), Color::rgb(0, 0, 1), Color::rgb(1, 1, 1)})));
    root->addChildren({node});
    const QImage image = paintPage(root, {120, 80});
    EXPECT_TRUE(colorNear(image.pixelColor(1, 1), Qt::red, 6));
    EXPECT_TRUE(colorNear(image.pixelColor(1, 78), Qt::green, 6));
    EXPECT_TRUE(colorNear(image.pixelColor(118, 1), Qt::blue, 6));
    EXPECT_TRUE(colorNear(image.pixelColor(118, 78), Qt::white, 6));
    const QColor middle = image.pixelColor(60, 40);
    EXPECT_NEAR(middle.red(), 128, 12) << "an even blend in the middle";
}

// Share of a normal distribution lying below x, with x in standard deviations. It is written with
// erfc, so normalCdf(0) is 0.5 * erfc(0) = 0.5.
double normalCdf(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// Blurring a straight edge with a Gaussian turns the step into the normal distribution's
// cumulative curve. The other sides are at least 12 sigma away from the probed row and add nothing
// measurable, so the one-dimensional formula is enough.
TEST(Painting, BlurEffectGivesAGaussianEdge)
{
    const double sigma = 4.0;
    auto root = test::frame(200, 200);
    auto node = rectangle(100, 100, Pt(), Color::black());
    node->addEffect(std::make_shared<BlurEffect>(sigma));
    root->addChildren({node});
    node->setPosition(Pt(50, 50));
    const QImage image = paintPage(root, {200, 200});
    for (int d = -10; d <= 10; d += 2) {
        // The half moves from the pixel's left border to its centre. At d = 0 this is
        // normalCdf(0.125), about 0.55, so an alpha near 140 is expected and not 128.
        const double expected = 255.0 * normalCdf((d + 0.5) / sigma);
        EXPECT_NEAR(image.pixelColor(50 + d, 100).alpha(), expected, 9) << "at " << d;
    }
    EXPECT_EQ(image.pixelColor(100, 100).alpha(), 255);
}

TEST(Painting, BlurOfZeroLeavesTheDrawingAsItIs)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    // A QImage of a given size starts with uninitialised pixels, so it has to be filled before it
    // can serve as a reference.
    image.fill(Qt::transparent);
    image.setPixelColor(5, 5, Qt::red);
    QImage copy = image;
    gaussianBlur(copy, 0.0);
    EXPECT_EQ(copy, image);
}

TEST(Painting, ShadowOffsetStaysOnThePageWhenTheDrawableTurns)
{
    auto root = test::frame(200, 150);
    auto node = rectangle(40, 20); // no fill: only the shadow shows
    node->addEffect(std::make_shared<ShadowEffect>(QPointF(10, 0), Color::rgb(1, 0, 0), 0.0));
    root->addChildren({node});
    node->setPosition(Pt(100, 50));
    node->setRotation(std::numbers::pi / 2); // covers x 80..100, y 50..90 on the page
    const QImage image = paintPage(root, {200, 150});
    // The shadow moves from x 80..100 to 90..110, so 105 is covered and 85 is not. Had the offset
    // turned with the drawable, the shadow would cover y 60..100 and hit the pixel at (95, 95).
    EXPECT_TRUE(colorNear(image.pixelColor(105, 70), Qt::red)) << "ten units to the right on the page";
    EXPECT_TRUE(colorNear(image.pixelColor(85, 70), kClear));
    EXPECT_TRUE(colorNear(image.pixelColor(95, 95), kClear)) << "not ten units down the drawable's own x axis";
}

TEST(Painting, ShadowOfAScaledDrawableMovesInPageUnits)
{
    auto root = test::frame(200, 150);
    auto node = rectangle(20, 20);
    node->addEffect(std::make_shared<ShadowEffect>(QPointF(10, 0), Color::rgb(1, 0, 0), 0.0));
    root->addChildren({node});
    node->setPosition(Pt(50, 50));
    node->setScale(Pts(Pt(2, 2, 1))); // covers 50..90
    const QImage image = paintPage(root, {200, 150});
    // An offset of 10 page units puts the shadow at 60..100. If the scale of 2 applied to the
    // offset as well, it would reach 70..110 and colour pixel 101.
    EXPECT_TRUE(colorNear(image.pixelColor(95, 70), Qt::red));
    EXPECT_TRUE(colorNear(image.pixelColor(101, 70), kClear));
}

TEST(Painting, AGroupBlurLeavesItsChildrenSharp)
{
    auto root = test::frame(200, 200);
    auto g = test::group(100, 100);
    g->background()->setFillPainter(fillWith(std::make_shared<ColorBrush>(Color::rgb(0, 0, 1))));
    g->addEffect(std::make_shared<BlurEffect>(3.0));
    auto child = rectangle(40, 40, Pt(), Color::rgb(1, 0, 0));
    root->addChildren({g});
    g->addChildren({child});
    g->setPosition(Pt(50, 50));
    const QImage image = paintPage(root, {200, 200});
    // Below the child, at the background's left edge: half covered once blurred.
    EXPECT_NEAR(image.pixelColor(50, 120).alpha(), 128, 20) << "the background's edge is blurred";
    // Pixels are read back with the alpha divided out, so a half covered blue still has a high
    // blue value.
    EXPECT_GT(image.pixelColor(50, 120).blue(), 200);
    // Column 50 is also the child's left edge. Had the child been blurred with its group, this
    // pixel would be partly transparent too.
    EXPECT_TRUE(colorNear(image.pixelColor(50, 51), Qt::red)) << "the child is painted after the blur";
}

} // namespace
} // namespace vandrel

namespace vandrel {
namespace {

TEST(Painting, TransparencyBoardHasSquareCellsShiftedByTheOffset)
{
    struct Case {
        QPointF offset;
        QPoint pixel;
        QRgb expected;
    };
    // Cells are 8 wide and the one starting at the offset is light. Without an offset, x 10 falls
    // in the second column and is dark, while (10, 10) is one cell further both ways and light
    // again. An offset of 4 puts x 2 in the cell before the light one and x 5 inside it.
    const Case cases[] = {
        {{0, 0}, {2, 2}, TransparencyShader::kLight},  {{0, 0}, {10, 2}, TransparencyShader::kDark},
        {{0, 0}, {10, 10}, TransparencyShader::kLight}, {{4, 0}, {2, 2}, TransparencyShader::kDark},
        {{4, 0}, {5, 2}, TransparencyShader::kLight},
    };
    for (const Case& c : cases) {
        TransparencyShader shader;
        // The second update passes a negative grid size, which must leave the earlier 8 in place.
        shader.update(8.0, c.offset, QSizeF(32, 32)).update(-1.0);
        EXPECT_EQ(shader.gridSize(), 8.0);
        QImage image(32, 32, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), shader.brush());
        painter.end();
        EXPECT_EQ(image.pixel(c.pixel), c.expected) << c.offset.x() << " at " << c.pixel.x() << ", " << c.pixel.y();
    }
}

// Writes to one fixed file name, so a second call replaces the first image. A failed save is
// recorded without stopping, since a fatal assertion cannot be used in a function that returns a
// value.
QString writeSolidImage(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = QDir(test::tempFolder()).filePath("solid.png");
    EXPECT_TRUE(image.save(path));
    return path;
}

// The image has a single colour, so the probes tell where it lands. Fitting scales 50 x 50 by 2 to
// the box height of 100, which covers x 50 to 150 and leaves 25 and 175 clear. The other two modes
// must reach opposite corners of the box.
TEST(Painting, ImageBrushPlacesItsImageByTheFitMode)
{
    struct Case {
        ImageFitMode mode;
        std::vector<std::pair<QPoint, QColor>> probes;
    };
    const QColor red(Qt::red);
    const Case cases[] = {
        // A 50 x 50 image in a 200 x 100 box.
        {ImageFitMode::fit, {{{25, 50}, kClear}, {{100, 50}, red}, {{175, 50}, kClear}}},
        {ImageFitMode::fill, {{{2, 2}, red}, {{197, 97}, red}}},
        {ImageFitMode::tile, {{{2, 2}, red}, {{197, 97}, red}}},
    };
    const QString path = writeSolidImage(50, 50, red);
    for (const Case& c : cases) {
        auto brush = std::make_shared<ImageBrush>(path);
        brush->setImageFitMode(c.mode);
        // The image arrives some time after the brush is made. Painting has to wait for it, and
        // the fatal assertion ends the test if it does not come.
        ASSERT_TRUE(test::waitFor([&] { return brush->croppedImage() != nullptr; }));
        auto root = test::frame(200, 100);
        auto node = rectangle(200, 100);
        node->setFillPainter(fillWith(brush));
        root->addChildren({node});
        const QImage image = paintPage(root, {200, 100});
        for (const auto& [pixel, color] : c.probes)
            EXPECT_TRUE(colorNear(image.pixelColor(pixel), color)) << enumName(c.mode) << " at " << pixel.x();
    }
}

} // namespace
} // namespace vandrel
