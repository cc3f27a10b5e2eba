/*
 * Drives the capture screen with a scripted pointer and a controllable clock and checks what its
 * canvas draws. A test calls start(), sends presses, moves and wheel steps, and runs the
 * animations to their end. It then grabs the canvas and compares pixels with the known test
 * pattern, or asks a drawer for its texts, rectangles and opacities at the clock's current time.
 * The drawers animate, so the time passed in decides the answer. The last test needs no screen: it
 * paints two images and compares them.
 */
#include "capture_test_support.h"
#include "presentation/screens/capture/items/color_crop_item.h"
#include "presentation/screens/capture/items/rect_crop_item.h"
#include "presentation/screens/capture/widget/capture_paint.h"
#include "presentation/screens/capture/widget/color_crop_item_drawer.h"
#include "presentation/screens/capture/widget/cursor_drawer.h"
#include "presentation/screens/capture/widget/lens_drawer.h"
#include "presentation/screens/capture/widget/measure_crop_item_drawer.h"
#include "presentation/screens/capture/widget/rect_crop_item_drawers.h"
#include "presentation/screens/capture/widget/screenshot_image.h"
#include "presentation/widgets/app_menu_popup.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vandrel {
namespace {

// The pattern pixel under the tint of opacity a.
QRgb dimmed(int x, int y, double a)
{
    const QRgb p = test::patternPixel(x, y);
    // A black tint of opacity a leaves c * (1 - a) of a channel. Adding 0.5 before the cast rounds
    // to nearest: 200 at 128/255 is 99.6, which becomes 100 where a bare cast would give 99.
    const auto channel = [a](int c) { return static_cast<int>(c * (1.0 - a) + 0.5); };
    return qRgb(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)));
}

// Compares channel by channel and ignores alpha. The tolerance is inclusive, so the default lets
// each channel be off by 2, and 0 asks for equal colours.
bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class CaptureViewsTest : public ::testing::Test {
protected:
    // Kept out of SetUp so that a test can change the harness first, as the size label test does
    // with its image and displays. The pointer gets its target here, so pointer calls must come
    // after it.
    void start()
    {
        harness.start();
        pointer.target = &harness.canvas();
    }
    QImage frame() { return harness.canvas().grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Alpha is forced to 255, so an exact comparison with an opaque colour depends on red, green
    // and blue alone.
    QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }
    const std::vector<CropItemPtr>& items() const { return harness.state().cropItems.peek(); }
    double tint() { return harness.canvas().screenshotImage().tint(harness.clock->now()); }

    test::CaptureScreenHarness harness;
    test::Pointer pointer;
};

TEST_F(CaptureViewsTest, TheFrozenScreenDimsToHalfOverHalfASecond)
{
    start();
    EXPECT_EQ(at(frame(), 500, 300), test::patternPixel(500, 300));
    // Part way through the fade the opacity must lie strictly between 0 and its end value. No
    // exact figure is asked, so the easing curve can change without breaking this.
    harness.clock->advance(250);
    EXPECT_GT(tint(), 0.0);
    EXPECT_LT(tint(), 0.5);
    harness.finishAnimations();
    EXPECT_DOUBLE_EQ(tint(), 0.5);
    // Half opacity falls between two 8-bit alpha steps (0.5 * 255 = 127.5), so the expected colour
    // uses the rounded 128/255.
    EXPECT_TRUE(near(at(frame(), 500, 300), dimmed(500, 300, 128 / 255.0)));
}

TEST_F(CaptureViewsTest, ARegionShowsItsPixelsUndimmedInsideABandJustOutsideIt)
{
    start();
    // Right of the lens, which keeps to the left edge.
    pointer.drag({350, 50}, {550, 200});
    // Parks the pointer where neither its row nor its column meets a sampled pixel; otherwise the
    // cross's guide lines, which run to the screen edges, would change the colours read below.
    pointer.move({620, 390});
    harness.finishAnimations();
    const QImage image = frame();
    EXPECT_EQ(at(image, 400, 120), test::patternPixel(400, 120));
    // The near edges belong to the region and the far ones do not: a drag from (350, 50) to (550,
    // 200) covers columns 350 to 549 and rows 50 to 199.
    EXPECT_EQ(at(image, 350, 120), test::patternPixel(350, 120)); // first column inside
    EXPECT_EQ(at(image, 549, 199), test::patternPixel(549, 199)); // last pixel inside
    EXPECT_FALSE(near(at(image, 349, 120), dimmed(349, 120, 0.5), 0)); // the band
    EXPECT_TRUE(near(at(image, 345, 120), dimmed(345, 120, 128 / 255.0))); // beyond it
    // The cast is unchecked and relies on the border drawer being the second view of a region. A
    // change in the order of the views must be followed here.
    auto& border = static_cast<RectCropItemBorderDrawer&>(*harness.canvas().viewsOf(items()[0]->id())[1]);
    EXPECT_EQ(border.labelText(harness.clock->now()), QStringLiteral("200 x 150"));
    EXPECT_DOUBLE_EQ(border.handleOpacity(harness.clock->now()), 1.0);
}

TEST_F(CaptureViewsTest, HandlesHideWhileDraggedAndLightUpWhenHovered)
{
    start();
    // Press and move without a release keep the drag going, which is the state in which the
    // handles have to be hidden.
    pointer.press({100, 50});
    pointer.move({300, 200});
    harness.finishAnimations();
    auto& border = static_cast<RectCropItemBorderDrawer&>(*harness.canvas().viewsOf(items()[0]->id())[1]);
    EXPECT_DOUBLE_EQ(border.handleOpacity(harness.clock->now()), 0.0);
    pointer.release({300, 200});
    harness.finishAnimations();
    EXPECT_DOUBLE_EQ(border.handleOpacity(harness.clock->now()), 1.0);
    EXPECT_DOUBLE_EQ(border.handleHover(3, harness.clock->now()), 1.0); // bottom right, under the pointer
    // More than 20 pixels from any handle, so the hover has to end; the highlight fades, hence the
    // wait before it is read.
    pointer.move({500, 380});
    harness.finishAnimations();
    EXPECT_DOUBLE_EQ(border.handleHover(3, harness.clock->now()), 0.0);
}

TEST_F(CaptureViewsTest, TheSizeLabelGoesAboveARegionThatReachesTheBottom)
{
    // The image and the display must be replaced before start(), and both get the same size.
    harness.interactor->image = test::patternImage(640, 1080);
    harness.interactor->displays = {test::display(0, 0, 640, 1080, true)};
    start();
    // The two bottoms differ by one row, which decides the side. The label keeps 3 pixels of
    // distance: below the first region its top is 1077 + 3 = 1080, while below the second it would
    // be 1081, so that label goes above, with its bottom at 1000 - 3 = 997.
    pointer.drag({100, 1000}, {200, 1077});
    pointer.drag({300, 1000}, {400, 1078});
    const std::int64_t now = harness.clock->now();
    auto label = [&](std::size_t i) {
        return static_cast<RectCropItemBorderDrawer&>(*harness.canvas().viewsOf(items()[i]->id())[1]).labelRect(now);
    };
    EXPECT_DOUBLE_EQ(label(0).top(), 1080.0);
    EXPECT_DOUBLE_EQ(label(1).bottom(), 997.0);
    EXPECT_DOUBLE_EQ(label(1).center().x(), 350.0);
}

TEST_F(CaptureViewsTest, TheCrossLeavesThePointerPixelAndDrawsArmsAndGuides)
{
    start();
    harness.finishAnimations();
    // No wait follows this move: the cross must stand at the new position at once. The wait above
    // is for the tint.
    pointer.move({320, 200});
    const QImage image = frame();
    EXPECT_TRUE(near(at(image, 320, 200), dimmed(320, 200, 128 / 255.0))); // the pointer pixel
    // Seven pixels from the pointer is well inside each arm: the left one spans columns 308 to 317
    // with its white core at 309 to 316.
    for (const QPoint arm : {QPoint(313, 200), QPoint(327, 200), QPoint(320, 193), QPoint(320, 207)})
        EXPECT_EQ(at(image, arm.x(), arm.y()), qRgb(255, 255, 255)) << arm.x() << "," << arm.y();
    // Two pixels from the pointer lies between the arm's end and the pointer pixel, where the
    // dimmed screen must show through.
    for (const QPoint gap : {QPoint(318, 200), QPoint(322, 200)})
        EXPECT_TRUE(near(at(image, gap.x(), gap.y()), dimmed(gap.x(), gap.y(), 128 / 255.0)));
    // Guide lines to the edges, faint.
    for (const QPoint guide : {QPoint(600, 200), QPoint(320, 20), QPoint(320, 390)}) {
        const QRgb base = dimmed(guide.x(), guide.y(), 128 / 255.0);
        // The tolerance is 3 instead of 2, so that rounding in the tint alone cannot pass for a
        // guide line.
        EXPECT_FALSE(near(at(image, guide.x(), guide.y()), base, 3)) << guide.x() << "," << guide.y();
    }
    const std::vector<CursorDrawer::Part> parts = harness.canvas().cross().parts(harness.clock->now());
    // Fatal on a mismatch, because the indexes below need the parts to exist. The left arm's outer
    // box, guide and core are found at 0, 4 and 8.
    ASSERT_EQ(parts.size(), 12u);
    // A QRect built from two points includes both, while the spans in the notes exclude their end:
    // x - 2 = 318 gives a last column of 317.
    EXPECT_EQ(parts[0].rect, QRect(QPoint(308, 199), QPoint(317, 201)));  // (x-12, y-1)-(x-2, y+2)
    EXPECT_EQ(parts[4].rect, QRect(QPoint(0, 200), QPoint(307, 200)));    // (0, y)-(x-12, y+1)
    EXPECT_EQ(parts[8].rect, QRect(QPoint(309, 200), QPoint(316, 200)));  // (x-11, y)-(x-3, y+1)
}

TEST_F(CaptureViewsTest, TheLensMagnifiesWholePixelsAroundThePointer)
{
    start();
    harness.finishAnimations();
    pointer.move({330, 210});
    harness.finishAnimations();
    LensDrawer& lens = harness.canvas().lens();
    // The pointer pixel plus 15 on each side makes 31, an odd count, so one pixel is exactly in
    // the middle.
    EXPECT_EQ(lens.sourceRect(), QRect(330 - 15, 210 - 15, 31, 31));
    const QRectF square = lens.squareRect(harness.clock->now());
    const QImage image = frame();
    const double extent = square.width() + 1;
    // Each source pixel takes one 31st of the square's width, so a step of one cell to the left
    // must land on column 329.
    const double cell = square.width() / 31;
    // The middle cell shows the pointer pixel; the cell left of it the pixel left of it.
    const QPointF middle = square.topLeft() + QPointF(extent / 2, extent / 2);
    EXPECT_EQ(at(image, int(middle.x()), int(middle.y())), test::patternPixel(330, 210));
    EXPECT_EQ(at(image, int(middle.x() - cell), int(middle.y())), test::patternPixel(329, 210));
    const QRectF swatch = lens.swatchRect(harness.clock->now());
    EXPECT_EQ(at(image, int(swatch.center().x()), int(swatch.center().y())), test::patternPixel(330, 210));
    pointer.wheel(true);
    // One wheel step up widens the view from 31 to 41 pixels, 20 on each side. The source
    // rectangle changes without waiting for an animation.
    EXPECT_EQ(lens.sourceRect(), QRect(330 - 20, 210 - 20, 41, 41));
}

TEST_F(CaptureViewsTest, APickShowsItsPixelsInTheRingAndItsColourInTheLabel)
{
    start();
    harness.presenter().onModePressed(2);
    pointer.click({500, 100});
    // Moves away from the pick so that neither hover nor the guide lines affect the ring and
    // label.
    pointer.move({100, 380});
    harness.finishAnimations();
    ColorCropItemDrawer* view = harness.canvas().colorViewOf(items()[0]->id());
    ASSERT_NE(view, nullptr);
    const std::int64_t now = harness.clock->now();
    EXPECT_DOUBLE_EQ(view->ringDiameter(now), 16.0);
    EXPECT_EQ(view->pickedColor(now), toColor(test::patternPixel(500, 100)));
    const QRgb p = test::patternPixel(500, 100);
    EXPECT_EQ(view->colorText(now), QStringLiteral("%1, %2, %3, 255").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p)));
    const QImage image = frame();
    // About 2.8 pixels from the point, so within the ring's radius of 8, where the screen shows
    // undimmed.
    EXPECT_EQ(at(image, 502, 102), test::patternPixel(502, 102));
    // The label sits at the top-left of the point (its corner at the point).
    EXPECT_EQ(view->labelRect(now).bottomRight(), QPointF(500, 100));
    // The format changes after the pick was made, and the existing view has to follow it.
    harness.interactor->colorFormat.setValue(ColorFormatType::hex);
    test::settle();
    EXPECT_EQ(view->colorText(now).left(3), QStringLiteral("#FF"));
}

TEST_F(CaptureViewsTest, OverALabelTheSystemPointerShowsAndARightPressRemovesThePick)
{
    start();
    harness.presenter().onModePressed(2);
    pointer.click({500, 300});
    pointer.move({100, 380});
    harness.finishAnimations();
    ColorCropItemDrawer* view = harness.canvas().colorViewOf(items()[0]->id());
    const QPointF inside = view->labelRect(harness.clock->now()).center();
    pointer.move(inside);
    // An empty cursor state means the canvas draws no cross and the system pointer shows; with a
    // value the system pointer is blank.
    EXPECT_FALSE(harness.state().cursor.peek().has_value());
    EXPECT_NE(harness.canvas().QWidget::cursor().shape(), Qt::BlankCursor);
    harness.finishAnimations();
    EXPECT_DOUBLE_EQ(harness.canvas().cross().opacity(harness.clock->now()), 0.0);
    // Off the label the cross comes back.
    pointer.move({100, 380});
    EXPECT_TRUE(harness.state().cursor.peek().has_value());
    EXPECT_EQ(harness.canvas().QWidget::cursor().shape(), Qt::BlankCursor);

    // The colour text opens the copy menu.
    pointer.move(view->colorTextRect(harness.clock->now()).center());
    EXPECT_EQ(harness.canvas().QWidget::cursor().shape(), Qt::PointingHandCursor);
    pointer.click(view->colorTextRect(harness.clock->now()).center());
    ASSERT_NE(harness.canvas().copyMenu(), nullptr);
    EXPECT_TRUE(harness.canvas().copyMenu()->isVisible());
    // The menu is closed before the pointer goes on, and opening it must not have removed the
    // pick.
    static_cast<AppMenuPopup*>(harness.canvas().copyMenu())->dismiss();
    test::settle();
    EXPECT_FALSE(items()[0]->isRemoved());

    pointer.move(inside);
    pointer.click(inside, Qt::RightButton);
    // Removal has two steps: the item is marked at once but stays in the list while it fades, so
    // the empty list has to be waited for.
    EXPECT_TRUE(items()[0]->isRemoved());
    ASSERT_TRUE(test::waitFor([&] { return items().empty(); }));
}

TEST_F(CaptureViewsTest, AMeasuringLineIsLabelledWithItsLength)
{
    start();
    harness.presenter().onModePressed(3);
    pointer.drag({350, 100}, {450, 200});
    pointer.drag({350, 300}, {362, 300});
    harness.finishAnimations();
    const std::int64_t now = harness.clock->now();
    auto& diagonal = static_cast<MeasureCropItemDrawer&>(*harness.canvas().viewsOf(items()[0]->id())[0]);
    auto& shortLine = static_cast<MeasureCropItemDrawer&>(*harness.canvas().viewsOf(items()[1]->id())[0]);
    // The ends are 100 apart both ways: the square root of 20000 is 141.42, shown with one
    // decimal. The second line is 12 long, shows no decimal and is too short for arrows.
    EXPECT_EQ(diagonal.labelText(now), QStringLiteral("141.4"));
    EXPECT_TRUE(diagonal.hasArrows(now));
    EXPECT_EQ(shortLine.labelText(now), QStringLiteral("12"));
    EXPECT_FALSE(shortLine.hasArrows(now));
    // Rounding comes before the decimal is dropped: 99.96 becomes 100.0 and then 100.
    EXPECT_EQ(measureText(99.96), QStringLiteral("100"));
    // The line's colour is on screen along the diagonal.
    const QImage image = frame();
    const QRgb line = at(image, 380, 130);
    // The half tint leaves no channel above about 127, so values over 200 must come from the line.
    EXPECT_GT(qGreen(line), 200);
    EXPECT_GT(qBlue(line), 200);
}

TEST_F(CaptureViewsTest, APointerMoveRepaintsOnlyTheCrossAndTheLens)
{
    start();
    pointer.drag({100, 50}, {500, 350});
    pointer.move({520, 370});
    harness.finishAnimations();
    // Cleared after the animations have ended, so the record holds the damage of the next move
    // alone.
    harness.canvas().clearDamageRecord();
    pointer.move({521, 371});
    const QRegion damage = harness.canvas().damageRecord();
    std::int64_t area = 0;
    // The rectangles of a QRegion do not overlap, so the sum counts each damaged pixel once.
    for (const QRect& rect : damage)
        area += static_cast<std::int64_t>(rect.width()) * rect.height();
    // The lens panel, and the old and new cross: thin lines and two small boxes.
    const QRect lens = harness.canvas().lens().panelRect(harness.clock->now()).toAlignedRect();
    EXPECT_LT(area, lens.width() * lens.height() + 2 * 3 * (640 + 400) + 2 * 27 * 27);
    EXPECT_FALSE(damage.contains(QPoint(300, 200))); // inside the region, away from the cross lines

    // Dragging a region's corner repaints what it gains or loses and its frame, not its inside.
    pointer.press({500, 350});
    pointer.move({505, 352});
    // The first step of a drag also starts animations such as the handles' fade. They are finished
    // and cleared away, so the second step is measured alone.
    harness.finishAnimations();
    harness.canvas().clearDamageRecord();
    pointer.move({510, 354});
    EXPECT_FALSE(harness.canvas().damageRecord().contains(QPoint(300, 150)));
    // Column 508 lies between the old right edge at 505 and the new one at 510, so it is newly
    // gained.
    EXPECT_TRUE(harness.canvas().damageRecord().contains(QPoint(508, 200)));
    pointer.release({510, 354});
}

// A banded fill gives exactly the pixels of one fill: no line left out, none blended twice.
TEST(CapturePaintTest, ABandedFillEqualsOneFill)
{
    // Translucent on purpose: with an opaque colour a line filled twice would look the same as one
    // filled once.
    const QColor faint(255, 255, 255, 90);
    const struct {
        QRect rect;
        QSize canvas;
    } cases[] = {
        {QRect(7, 0, 3, 2160), QSize(16, 2160)},          // a guide line the screen's height
        {QRect(0, 5, 300, 227), QSize(320, 240)},         // a box that ends inside a band
        {QRect(2, 3, 50, 64), QSize(60, 70)},             // exactly one band
        {QRect(0, 0, 1100, 1000), QSize(1100, 1000)},     // large enough to go in one piece
    };
    for (const auto& c : cases) {
        QImage banded(c.canvas, QImage::Format_RGB32), single(c.canvas, QImage::Format_RGB32);
        for (QImage* image : {&banded, &single}) {
            for (int y = 0; y < c.canvas.height(); ++y)
                for (int x = 0; x < c.canvas.width(); ++x)
                    image->setPixel(x, y, test::patternPixel(x, y));
        }
        {
            // The inner scope ends the painter before the images are compared.
            QPainter painter(&banded);
            fillBanded(painter, c.rect, faint);
        }
        {
            QPainter painter(&single);
            painter.fillRect(c.rect, faint);
        }
        EXPECT_EQ(banded, single) << c.rect.width() << "x" << c.rect.height();
    }
}

} // namespace
} // namespace vandrel
