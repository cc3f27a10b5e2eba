#include "draw_test_support.h"
#include "editing_test_support.h"

#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_image.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

// A 200 x 100 drawable at (100, 50) filled with an image brush (no file: the image is taken to be
// the drawable's size), in the image mode.
struct ImageMode : ::testing::Test, test::EditingFixture {
    ImageMode()
    {
        node = addRect({100, 50, 200, 100});
        brush = std::make_shared<ImageBrush>(std::nullopt);
        node->setFillPainter(std::make_shared<FillPainter>(brush));
        mode = DrawModeBuilder(controller).image(node, brush);
        controller.setMode(mode);
    }

    void expectCrop(double left, double top, double width, double height)
    {
        EXPECT_NEAR(mode->crop().left(), left, 1e-9);
        EXPECT_NEAR(mode->crop().top(), top, 1e-9);
        EXPECT_NEAR(mode->crop().width(), width, 1e-9);
        EXPECT_NEAR(mode->crop().height(), height, 1e-9);
    }

    std::shared_ptr<RectangleShapeDrawable> node;
    std::shared_ptr<ImageBrush> brush;
    std::shared_ptr<DrawModeImage> mode;
};

TEST_F(ImageMode, CornersAndEdgesMoveTheirSidesAndNeverFlipTheCrop)
{
    ASSERT_NE(mode, nullptr);
    const std::size_t steps = undoSteps();
    drag({300, 150}, {310, 155}); // the bottom-right corner
    expectCrop(0, 0, 1.05, 1.05);
    EXPECT_EQ(undoSteps(), steps) << "the working crop is no document edit: the crop tool records its apply";

    mode->setCrop(CropRect::whole());
    drag({100, 50}, {340, 190}); // the top-left corner past the bottom-right one
    expectCrop(1 - 1.0 / 200, 1 - 1.0 / 100, 1.0 / 200, 1.0 / 100);

    mode->setCrop(CropRect::whole());
    drag({103, 100}, {140, 130}); // the left edge follows the pointer: only the left side moves
    expectCrop(0.2, 0, 0.8, 1);

    mode->setCrop(CropRect::fromLTWH(0.25, 0.25, 0.5, 0.5)); // shown at (150, 75)-(250, 125)
    drag({200, 100}, {220, 90}); // inside: the whole crop moves
    expectCrop(0.35, 0.15, 0.5, 0.5);
}

// With its image decoded, the handles keep whole pixels of it: a 20 x 10 image over the 200 x 100
// drawable, each pixel 10 units wide.
TEST_F(ImageMode, TheHandlesKeepWholePixelsOfTheImage)
{
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    brush->takeImage(std::make_shared<const QImage>(small));
    drag({100, 100}, {113, 100}); // the left edge 1.3 pixels in
    expectCrop(0.05, 0, 0.95, 1);
    drag({300, 150}, {246, 117}); // the bottom-right corner to 14.6 and 6.7 pixels
    expectCrop(0.05, 0, 0.7, 0.7);
    drag({200, 100}, {236, 104}); // the whole crop, 3.6 pixels right and 0.4 down
    expectCrop(0.25, 0, 0.7, 0.7);
    drag({150, 50}, {390, 250}); // the top-left corner past the bottom-right one: one pixel stays
    expectCrop(0.9, 0.6, 0.05, 0.1);
}

TEST_F(ImageMode, TheCornerOutranksTheEdgesAndTheDriverMovesTheHandles)
{
    const ControlList handles = mode->getControls();
    ASSERT_EQ(handles.size(), 9u);
    mode->getControls(); // new handles on every call
    const ControlPtr picked = controller.controlController().getCropControl(Pt(299, 149));
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->priority(), 0);
    EXPECT_EQ(picked->radius(), 10.0);

    auto driver = std::dynamic_pointer_cast<ImageCropDriver>(mode->drivers().front());
    ASSERT_NE(driver, nullptr);
    driver->setValue(CropRect::fromLTWH(0, 0, 0.5, 0.5));
    const ControlPtr corner = mode->getControls()[1]; // bottom-right, now at (200, 100)
    EXPECT_NEAR(corner->distance(mode->drawableMatrix(), Pt(200, 100)), 0.0, 1e-9);
}

TEST_F(ImageMode, NothingWithoutAreaCanBeCropped)
{
    auto flat = addRect({10, 10, 0, 40});
    EXPECT_EQ(DrawModeBuilder(controller).image(flat, brush), nullptr);
    auto empty = std::make_shared<ImageBrush>(std::nullopt, ImageBrushOptions{.cropRect = CropRect::fromLTWH(0.5, 0, 0, 1)});
    EXPECT_EQ(DrawModeBuilder(controller).image(node, empty), nullptr);
}

} // namespace
} // namespace vandrel
