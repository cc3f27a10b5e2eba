#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "tool_test_support.h"

#include <numbers>

namespace vandrel {
namespace {

using test::ToolFixture;

// A 200 x 100 drawable at (100, 50) filled with an image, and a page whose frame shows a screenshot.
struct CropTool : ToolFixture {
    CropTool()
    {
        root = controller.drawableController().root();
        root->setSize(QSizeF(400, 300));
        screenshot = std::make_shared<ImageBrush>(std::nullopt);
        root->decoration()->setFillPainter(std::make_shared<FillPainter>(screenshot));
        image = addRect({100, 50, 200, 100});
        brush = std::make_shared<ImageBrush>(std::nullopt);
        image->setFillPainter(std::make_shared<FillPainter>(brush));
        flushMicrotasks();
    }

    std::shared_ptr<DrawModeImage> imageMode() { return std::dynamic_pointer_cast<DrawModeImage>(mode()); }

    std::shared_ptr<FrameDrawable> root;
    std::shared_ptr<ImageBrush> screenshot;
    std::shared_ptr<RectangleShapeDrawable> image;
    std::shared_ptr<ImageBrush> brush;
};

TEST_F(CropTool, CropsTheSingleSelectedImageElseThePagesScreenshot)
{
    select({image});
    tools.crop()->onToolSelected();
    ASSERT_NE(imageMode(), nullptr);
    EXPECT_EQ(imageMode()->drawable(), image);
    EXPECT_EQ(imageMode()->brush(), brush);
    EXPECT_EQ(tools.crop()->imageMode(), imageMode());
    flushMicrotasks();
    EXPECT_EQ(activeController(), tool(tools.crop()));
    EXPECT_EQ(tools.activeToolOptions().size(), 1u) << "the crop driver";

    tools.select()->onToolSelected();
    auto other = addRect({10, 200, 50, 50});
    other->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(std::nullopt)));
    select({image, other});
    tools.crop()->onToolSelected();
    ASSERT_NE(imageMode(), nullptr);
    EXPECT_EQ(imageMode()->drawable(), root) << "two images selected: the screenshot";
    EXPECT_EQ(imageMode()->brush(), screenshot);
}

TEST_F(CropTool, NothingToCropChangesNothing)
{
    root->decoration()->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>()));
    select({addRect({10, 10, 20, 20})});
    const auto before = mode();
    tools.crop()->onToolSelected();
    EXPECT_EQ(mode(), before);
    EXPECT_EQ(tools.crop()->imageMode(), nullptr);
    EXPECT_TRUE(tools.crop()->toolOptions(before).empty());
    EXPECT_FALSE(tools.crop()->apply());
}

TEST_F(CropTool, ADoubleTapOnAnImageActivatesTheCropTool)
{
    const auto opened = DrawModeBuilder(controller).editorFor(image);
    ASSERT_NE(opened, nullptr);
    controller.setMode(opened);
    flushMicrotasks();
    ASSERT_TRUE(tools.activeTool().peek().has_value());
    EXPECT_EQ(activeController(), tool(tools.crop()));
    EXPECT_EQ(tools.crop()->imageMode(), opened) << "remembered on activation";
    EXPECT_TRUE(tools.crop()->canApply());
}

TEST_F(CropTool, ApplyFitsTheDrawableSoTheKeptPartStaysInPlace)
{
    image->setRotation(0.0);
    select({image});
    tools.crop()->onToolSelected();
    // Keep the right half and the bottom three quarters.
    imageMode()->setCrop(CropRect::fromLTWH(0.5, 0.25, 0.5, 0.75));
    const std::size_t steps = undoSteps();
    ASSERT_TRUE(tools.crop()->apply());
    flushMicrotasks();

    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_NEAR(image->size().width(), 100.0, 1e-9);
    EXPECT_NEAR(image->size().height(), 75.0, 1e-9);
    EXPECT_NEAR(image->position().x(), 100.0 + 100.0, 1e-9);
    EXPECT_NEAR(image->position().y(), 50.0 + 25.0, 1e-9);
    EXPECT_NEAR(brush->cropRect().left(), 0.5, 1e-9);
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(mode()), nullptr) << "back to selecting";

    controller.undo();
    flushMicrotasks();
    EXPECT_NEAR(image->size().width(), 200.0, 1e-9);
    EXPECT_NEAR(image->position().x(), 100.0, 1e-9);
    EXPECT_NEAR(image->position().y(), 50.0, 1e-9);
    const auto restored = std::dynamic_pointer_cast<ImageBrush>(image->fillPainter()->brush());
    ASSERT_NE(restored, nullptr);
    EXPECT_NEAR(restored->cropRect().left(), 0.0, 1e-9);
    EXPECT_NEAR(restored->cropRect().width(), 1.0, 1e-9);
}

TEST_F(CropTool, TheShiftTurnsAndScalesWithTheDrawable)
{
    image->setRotation(std::numbers::pi / 2.0);
    image->setScale(Pts(Pt(2.0, 1.0, 1.0)));
    const Pt start = image->position();
    select({image});
    tools.crop()->onToolSelected();
    ASSERT_NE(imageMode(), nullptr);
    imageMode()->setCrop(CropRect::fromLTWH(0.5, 0.0, 0.5, 1.0));
    ASSERT_TRUE(tools.crop()->apply());
    // 100 units along the drawable's own x axis, stretched twice, then turned a quarter.
    EXPECT_NEAR(image->position().x(), start.x(), 1e-6);
    EXPECT_NEAR(image->position().y(), start.y() + 200.0, 1e-6);
    EXPECT_NEAR(image->size().width(), 100.0, 1e-9);
}

TEST_F(CropTool, ApplyOnTheScreenshotResizesThePageFrameOnly)
{
    select({});
    tools.crop()->onToolSelected();
    ASSERT_NE(imageMode(), nullptr);
    ASSERT_EQ(imageMode()->drawable(), root);
    const Pt position = root->position();
    imageMode()->setCrop(CropRect::fromLTWH(0.25, 0.5, 0.5, 0.5));
    ASSERT_TRUE(tools.crop()->apply());
    flushMicrotasks();
    EXPECT_NEAR(root->size().width(), 200.0, 1e-9);
    EXPECT_NEAR(root->size().height(), 150.0, 1e-9);
    EXPECT_EQ(root->position(), position);

    controller.undo();
    flushMicrotasks();
    EXPECT_NEAR(root->size().width(), 400.0, 1e-9);
    EXPECT_NEAR(root->size().height(), 300.0, 1e-9);
    // Undo rebuilds the painter from what was recorded.
    const auto restored = std::dynamic_pointer_cast<ImageBrush>(root->decoration()->fillPainter()->brush());
    ASSERT_NE(restored, nullptr);
    EXPECT_NEAR(restored->cropRect().width(), 1.0, 1e-9);
    EXPECT_NEAR(restored->cropRect().left(), 0.0, 1e-9);
}

TEST_F(CropTool, AnUnchangedCropStillRecordsOneStepAndAnEmptyOneCannotBeApplied)
{
    select({image});
    tools.crop()->onToolSelected();
    const std::size_t steps = undoSteps();
    ASSERT_TRUE(tools.crop()->apply());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(image->size(), QSizeF(200, 100));
    EXPECT_EQ(image->position(), Pt(100, 50));

    select({image});
    tools.crop()->onToolSelected();
    imageMode()->setCrop(CropRect::fromLTWH(0.5, 0.0, 0.0, 1.0));
    EXPECT_FALSE(tools.crop()->canApply());
    EXPECT_FALSE(tools.crop()->apply());
    EXPECT_EQ(image->size(), QSizeF(200, 100));
}

} // namespace
} // namespace vandrel
