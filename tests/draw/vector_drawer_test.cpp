/*
 * Records shapes into a VectorDrawer, replays them onto small white images and reads the pixels
 * back. A recording goes in through `draw`, with an optional opacity, and comes out through
 * `replay`, which wraps the image in a painter and a DrawCanvas for `drawTo`. The `layered` flag
 * decides whether that opacity is applied, to the recording as a whole, or the shapes are painted
 * as recorded. Each test builds its own drawer and images, so none depends on another's order.
 */
#include "draw/common/vector_drawer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <stdexcept>

namespace vandrel {
namespace {

QImage whiteCanvas(int w = 60, int h = 40, double ratio = 1.0)
{
    // The arguments are logical sizes: 60 x 40 at ratio 2 allocates 120 x 80 device pixels.
    // Painters then work in logical units, while `pixel` and `pixelColor` take device pixels.
    QImage image(static_cast<int>(w * ratio), static_cast<int>(h * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

Paint fillOf(QColor color)
{
    Paint paint;
    paint.setColor(color);
    return paint;
}

// Two overlapping opaque red squares: (5..25) and (15..35) across, 5..25 down.
void overlappingSquares(DrawCanvas& canvas)
{
    canvas.drawRect(QRectF(5, 5, 20, 20), fillOf(Qt::red));
    canvas.drawRect(QRectF(15, 5, 20, 20), fillOf(Qt::red));
}

// Replays the drawer onto the image as DrawCanvas does, after `place` set the painter up.
void replay(const VectorDrawer& drawer, QImage& image, bool layered = true,
            const std::function<void(QPainter&)>& place = [](QPainter&) {})
{
    // The painter is local, so painting has ended before the caller reads the image.
    QPainter painter(&image);
    place(painter);
    DrawCanvas canvas(painter);
    drawer.drawTo(canvas, layered);
}

void expectNear(QRgb actual, QColor expected, int tolerance, const char* where)
{
    EXPECT_NEAR(qRed(actual), expected.red(), tolerance) << where;
    EXPECT_NEAR(qGreen(actual), expected.green(), tolerance) << where;
    EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance) << where;
}

TEST(VectorDrawer, NothingBeforeTheFirstRecording)
{
    VectorDrawer drawer;
    EXPECT_FALSE(drawer.hasPicture());
    QImage canvas = whiteCanvas();
    const QImage before = canvas;
    replay(drawer, canvas);
    replay(drawer, canvas, false);
    EXPECT_EQ(canvas, before);
}

TEST(VectorDrawer, ANewRecordingReplacesTheOld)
{
    VectorDrawer drawer;
    drawer.draw([](DrawCanvas& c) { c.drawRect(QRectF(0, 0, 10, 10), fillOf(Qt::blue)); });
    drawer.draw([](DrawCanvas& c) { c.drawRect(QRectF(30, 0, 10, 10), fillOf(Qt::green)); }, 0.5);
    EXPECT_EQ(drawer.alpha(), std::optional<double>(0.5));
    QImage canvas = whiteCanvas();
    replay(drawer, canvas, false);
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(35, 5), QColor(Qt::green));
}

TEST(VectorDrawer, AFailedRecordingKeepsNoPicture)
{
    VectorDrawer drawer;
    drawer.draw(overlappingSquares);
    // The drawer already holds the squares here, so the checks below also prove that a throwing
    // recording drops the earlier picture.
    EXPECT_THROW(drawer.draw([](DrawCanvas&) { throw std::runtime_error("broken"); }, 0.5), std::runtime_error);
    EXPECT_FALSE(drawer.hasPicture());
    QImage canvas = whiteCanvas();
    const QImage before = canvas;
    replay(drawer, canvas);
    EXPECT_EQ(canvas, before);
}

TEST(VectorDrawer, ARecordingKeepsTheFramesAndClipsItsShapesWereDrawnIn)
{
    VectorDrawer drawer;
    drawer.draw([](DrawCanvas& c) {
        c.save();
        c.translate(10, 5);
        // With the replay's shift of 20, the blue rectangle starts at x 30 and would reach 40, but
        // this clip ends it at 34. That is why 31 is blue and 35 white.
        c.clipRect(QRectF(0, 0, 4, 40));
        c.drawRect(QRectF(0, 0, 10, 10), fillOf(Qt::blue));
        c.restore();
        c.drawRect(QRectF(0, 20, 5, 5), fillOf(Qt::green));
    });
    QImage canvas = whiteCanvas();
    replay(drawer, canvas, true, [](QPainter& p) { p.translate(20, 0); });
    EXPECT_EQ(canvas.pixelColor(31, 7), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(35, 7), QColor(Qt::white)) << "cut by the recorded clip";
    EXPECT_EQ(canvas.pixelColor(22, 22), QColor(Qt::green)) << "the frame restored";
}

TEST(VectorDrawer, GroupOpacityMakesTheWholeRecordingTranslucentOnce)
{
    VectorDrawer drawer;
    drawer.draw(overlappingSquares, 0.5);
    // Red at half opacity over white leaves green and blue at 255 * 0.5, about 128. Were each
    // square blended by itself, the overlap would fall to about 64, far outside the tolerance of
    // 2.
    const QColor halfRed(255, 128, 128);

    QImage layered = whiteCanvas();
    replay(drawer, layered);
    expectNear(layered.pixel(10, 10), halfRed, 2, "one square");
    expectNear(layered.pixel(20, 10), halfRed, 2, "overlap: not darker than one square");
    expectNear(layered.pixel(45, 10), Qt::white, 0, "outside");

    QImage plain = whiteCanvas();
    replay(drawer, plain, false);
    expectNear(plain.pixel(20, 10), Qt::red, 0, "without a layer the recording is replayed as is");
}

TEST(VectorDrawer, LayerLandsWhereDirectDrawingWould)
{
    VectorDrawer drawer;
    drawer.draw([](DrawCanvas& c) { c.drawRect(QRectF(0, 0, 8, 4), fillOf(Qt::blue)); }, 0.5);
    for (double ratio : {1.0, 2.0}) {
        QImage layered = whiteCanvas(60, 40, ratio);
        QImage direct = whiteCanvas(60, 40, ratio);
        const auto place = [](QPainter& p) {
            p.translate(10, 6);
            p.scale(2, 3);
        };
        replay(drawer, layered, true, place);
        {
            // The inner scope ends this painter before the comparison reads `direct`.
            QPainter painter(&direct);
            place(painter);
            painter.setOpacity(0.5);
            painter.fillRect(QRectF(0, 0, 8, 4), Qt::blue);
        }
        // Covered area (10..26, 6..18) in logical pixels; compare every device pixel.
        int differing = 0;
        // Height and width count device pixels, so at ratio 2 the loops cover 120 x 80.
        for (int y = 0; y < layered.height(); ++y)
            for (int x = 0; x < layered.width(); ++x)
                differing += std::abs(qBlue(layered.pixel(x, y)) - qBlue(direct.pixel(x, y))) > 2 ||
                             std::abs(qRed(layered.pixel(x, y)) - qRed(direct.pixel(x, y))) > 2;
        EXPECT_EQ(differing, 0) << "pixel ratio " << ratio;
        // Two blank images would also match, so this makes sure something was painted: logical
        // (12, 8) lies inside the covered area.
        EXPECT_NE(layered.pixelColor(static_cast<int>(12 * ratio), static_cast<int>(8 * ratio)), QColor(Qt::white));
    }
}

TEST(VectorDrawer, ClippingLimitsTheLayer)
{
    VectorDrawer drawer;
    drawer.draw(overlappingSquares, 0.5);
    QImage canvas = whiteCanvas();
    // The clip ends at x 12: the first square shows at 10, while 20, inside both squares, must
    // stay white.
    replay(drawer, canvas, true, [](QPainter& p) { p.setClipRect(QRect(0, 0, 12, 40)); });
    EXPECT_NE(canvas.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(20, 10), QColor(Qt::white));
}

} // namespace
} // namespace vandrel
