#include "draw/actions/undo_driver_action.h"
#include "draw/canvas_picture_support.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "presentation/widgets/brush_drivers.h"
#include "support/test_support.h"
#include "tool_test_support.h"

#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace vandrel {
namespace {

using test::compareImages;
using test::ImageDiff;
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
    // Undo gives the screenshot back its whole crop.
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

// Undo inside the crop tool: a step that leaves the image as it was keeps the frame and its working
// crop; once the image leaves the page there is nothing to crop and the canvas selects again.
TEST_F(CropTool, UndoInsideTheCropKeepsTheWorkingCropUntilTheImageGoes)
{
    addRect({10, 200, 50, 50});
    select({image});
    tools.crop()->onToolSelected();
    const auto opened = imageMode();
    ASSERT_NE(opened, nullptr);
    opened->setCrop(CropRect::fromLTWH(0.5, 0.25, 0.5, 0.75));
    for (const char* step : {"the selection", "the other rectangle"}) {
        controller.undo();
        flushMicrotasks();
        EXPECT_EQ(mode(), opened) << step;
        EXPECT_EQ(opened->crop().left(), 0.5) << step;
    }
    controller.undo();
    flushMicrotasks();
    EXPECT_EQ(image->parent(), nullptr) << "the image's addition undone";
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(mode()), nullptr);
    EXPECT_EQ(activeController(), tool(tools.select()));
}

// A page showing a 300 x 200 screenshot whose pixels all differ from their neighbours, cropped with
// the handles as a user drags them.
struct CropScreenshot : ToolFixture {
    CropScreenshot()
    {
        root = controller.drawableController().root();
        root->setSize(QSizeF(shot.size()));
        screenshot = std::make_shared<ImageBrush>(std::nullopt, ImageBrushOptions(), ImageBrush::Loading::given);
        screenshot->takeImage(std::make_shared<const QImage>(shot));
        root->decoration()->setFillPainter(std::make_shared<FillPainter>(screenshot));
        flushMicrotasks();
    }

    // What Copy and Export give.
    QImage exported()
    {
        // A brush read from a record has no file to decode here: it is given the picture.
        const auto brush = std::dynamic_pointer_cast<ImageBrush>(root->decoration()->fillPainter()->brush());
        EXPECT_NE(brush, nullptr);
        if (brush && !brush->loadedImage())
            brush->takeImage(std::make_shared<const QImage>(shot));
        const Result<QImage> image = controller.captureImage(root);
        EXPECT_TRUE(image.isSuccess());
        return image.isSuccess() ? *image.value() : QImage();
    }

    // The crop tool at the zoom, each drag from page point to page point, then Apply.
    void cropWithHandles(double zoom, const std::vector<std::pair<Pt, Pt>>& drags)
    {
        showAt(zoom);
        tools.crop()->onToolSelected();
        ASSERT_NE(std::dynamic_pointer_cast<DrawModeImage>(mode()), nullptr);
        for (const auto& [from, to] : drags)
            drag(QPointF(from.x() * zoom, from.y() * zoom), QPointF(to.x() * zoom, to.y() * zoom));
        ASSERT_TRUE(tools.crop()->apply());
        flushMicrotasks();
    }

    // The page holds exactly the screenshot's pixels `kept`: its size is their count, its export
    // them; the export, for more checks.
    QImage expectKept(const QRect& kept)
    {
        EXPECT_EQ(root->size().width(), kept.width());
        EXPECT_EQ(root->size().height(), kept.height());
        const QImage cropped = exported();
        EXPECT_EQ(cropped.width(), kept.width());
        EXPECT_EQ(cropped.height(), kept.height());
        const ImageDiff diff = compareImages(cropped, shot.copy(kept), 0);
        EXPECT_EQ(diff.pixels, 0) << "largest difference " << diff.largest;
        return cropped;
    }

    const QImage shot = test::patternImage(300, 200);
    std::shared_ptr<FrameDrawable> root;
    std::shared_ptr<ImageBrush> screenshot;
};

struct HandleCrop {
    const char* name;
    double zoom;
    std::vector<std::pair<Pt, Pt>> drags;
    // The screenshot's pixels the crop keeps.
    QRect kept;
};

class CropScreenshotWithHandles : public CropScreenshot, public ::testing::WithParamInterface<HandleCrop> {};

// The handles keep whole pixels of the screenshot: the page takes their count as its size, and its
// export holds exactly those pixels, the first kept one at (0, 0), with no transparent, doubled or
// resampled row or column. Undo gives back the page and its export as they were.
TEST_P(CropScreenshotWithHandles, KeepsWholePixelsAndExportsExactlyThem)
{
    const HandleCrop& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(cropWithHandles(c.zoom, c.drags));
    const QImage cropped = expectKept(c.kept);
    ASSERT_EQ(cropped.size(), c.kept.size());
    EXPECT_EQ(QColor(cropped.pixel(0, 0)), QColor(shot.pixel(c.kept.topLeft())));
    EXPECT_EQ(QColor(cropped.pixel(cropped.width() - 1, cropped.height() - 1)), QColor(shot.pixel(c.kept.bottomRight())));

    controller.undo();
    flushMicrotasks();
    EXPECT_EQ(root->size(), QSizeF(300, 200));
    EXPECT_EQ(compareImages(exported(), shot, 0).pixels, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, CropScreenshotWithHandles,
    ::testing::Values(HandleCrop{"BottomRightAtZoom1", 1.0, {{Pt(300, 200), Pt(219.47, 144.34)}}, QRect(0, 0, 219, 144)},
                      HandleCrop{"BottomRightZoomedOut", 0.63, {{Pt(300, 200), Pt(219.47, 144.34)}}, QRect(0, 0, 219, 144)},
                      HandleCrop{"TopLeftZoomedIn", 1.7, {{Pt(0, 0), Pt(145.3, 110.6)}}, QRect(145, 111, 155, 89)},
                      HandleCrop{"BothCorners", 0.8,
                                 {{Pt(0, 0), Pt(20.2, 30.7)}, {Pt(300, 200), Pt(250.6, 170.4)}},
                                 QRect(20, 31, 231, 139)},
                      HandleCrop{"RightEdge", 1.3, {{Pt(300, 100), Pt(200.4, 101.7)}}, QRect(0, 0, 200, 200)},
                      HandleCrop{"CornerThenMove", 1.3,
                                 {{Pt(300, 200), Pt(200.4, 150.3)}, {Pt(100, 75), Pt(130.6, 95.2)}},
                                 QRect(31, 20, 200, 150)}),
    [](const auto& info) { return std::string(info.param.name); });

// Marks drawn over parts of the screenshot stay on what they marked when the page is cropped at
// both corners: the export of the cropped page is the kept part of the export before, marks and
// all, and what lay outside the kept part stays outside it. One undo gives back the page as it was;
// redo and the stored document give the cropped one.
TEST_F(CropScreenshot, TheMarksStayOnWhatTheyMarked)
{
    showAt(1.0);
    const auto drawWith = [&](const std::shared_ptr<ToolController>& tool, QPointF from, QPointF to) {
        tool->onToolSelected();
        mouse.wait(1000); // a gesture of its own, not the second tap of a double tap
        drag(from, to);
    };
    drawWith(tools.arrow(), {40, 150}, {120, 70});
    drawWith(tools.rectangle(), {150, 120}, {200, 160});
    drawWith(tools.rectangle(), {240, 100}, {290, 140}); // across the right edge of the kept part
    tools.bullet()->onToolSelected();
    mouse.wait(1000);
    click({230, 60});
    const auto outside = addRect({2, 2, 20, 15}, 0xFFE02020);
    tools.select()->onToolSelected();
    flushMicrotasks();
    const DrawableList marks = root->children().peek();
    ASSERT_EQ(marks.size(), 5u);
    std::vector<Pt> drawnAt;
    for (const DrawablePtr& mark : marks)
        drawnAt.push_back(mark->position());
    const QImage before = exported();
    const std::optional<std::string> beforeJson = controller.toJson();

    ASSERT_NO_FATAL_FAILURE(cropWithHandles(1.0, {{Pt(0, 0), Pt(30.4, 40.2)}, {Pt(300, 200), Pt(260.3, 180.4)}}));
    const QRect kept(30, 40, 230, 140);
    EXPECT_EQ(root->position(), Pt()) << "the page keeps its place";
    EXPECT_EQ(root->children().peek(), marks) << "every mark kept";
    for (std::size_t k = 0; k < marks.size(); ++k)
        EXPECT_EQ(marks[k]->position(), drawnAt[k] - Pt(kept.x(), kept.y())) << k;
    const QRectF outsideNow = outside->bounds().toQRectF().translated(outside->position().x(), outside->position().y());
    EXPECT_FALSE(outsideNow.intersects(QRectF(0, 0, kept.width(), kept.height()))) << "still outside the page";
    const QImage cropped = exported();
    ASSERT_EQ(cropped.width(), kept.width());
    ASSERT_EQ(cropped.height(), kept.height());
    const ImageDiff diff = compareImages(cropped, before.copy(kept), 1);
    EXPECT_EQ(diff.pixels, 0) << "largest difference " << diff.largest;
    const std::optional<std::string> croppedJson = controller.toJson();

    controller.undo();
    flushMicrotasks();
    EXPECT_EQ(controller.toJson(), beforeJson) << "one step takes the whole crop back";
    EXPECT_EQ(compareImages(exported(), before, 0).pixels, 0);
    controller.redo();
    flushMicrotasks();
    EXPECT_EQ(controller.toJson(), croppedJson);
    EXPECT_EQ(compareImages(exported(), cropped, 0).pixels, 0);

    const DrawableList stored = storedNodes();
    ASSERT_EQ(stored.size(), marks.size());
    for (std::size_t k = 0; k < marks.size(); ++k)
        EXPECT_EQ(stored[k]->position(), marks[k]->position()) << k;
}

// Edits made before a crop through the drivers the inspector writes with, each one step, of objects
// the crop's step records with the page: a mark's fill colour (its brush), its stroke's width (its
// painter), the page's corner radius and background colour (the page's rectangles) and the
// screenshot's fit (the brush the crop changes). Undo walks back through every state the page had,
// redo forward again.
TEST_F(CropScreenshot, EveryStateBeforeACropStaysReachableByUndoAndRedo)
{
    const auto mark = addRect({40, 30, 80, 50}, 0xFF000000);
    mark->setStrokePainter(std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::black())));
    auto background = std::make_shared<ColorBrush>(Color::white());
    root->background()->setFillPainter(std::make_shared<FillPainter>(background));
    flushMicrotasks();
    std::vector<std::optional<std::string>> states{controller.toJson()};
    const auto edit = [&]<class V>(const std::shared_ptr<Driver<V>>& driver, V value) {
        ASSERT_TRUE(controller.registerUndo(std::make_shared<UndoDriverAction<V>>(driver, std::move(value))));
        flushMicrotasks();
        states.push_back(controller.toJson());
    };
    const auto markBrush = std::dynamic_pointer_cast<ColorBrush>(mark->fillPainter()->brush());
    ASSERT_NE(markBrush, nullptr);
    edit(brushColorDriver(markBrush), Color::fromArgb32(0xFFC80000));
    edit(std::make_shared<Driver<double>>(
             mark->strokePainter(), [](StrokePainter& p) { return p.storedStrokeWidth(); }, *mark->strokePainter(),
             [](StrokePainter& p, double w) { p.setStrokeWidth(w); }),
         6.0);
    edit(std::static_pointer_cast<Driver<double>>(std::make_shared<BorderRadiusDriver>(root->decoration())), 12.0);
    edit(brushColorDriver(background), Color::fromArgb32(0xFF204060));
    edit(std::dynamic_pointer_cast<Driver<ImageFitMode>>(screenshot->drivers().front()), ImageFitMode::fit);
    ASSERT_NO_FATAL_FAILURE(cropWithHandles(1.0, {{Pt(300, 200), Pt(250.3, 150.2)}}));
    states.push_back(controller.toJson());
    ASSERT_EQ(undoSteps(), states.size());

    for (std::size_t k = states.size() - 1; k-- > 0;) {
        controller.undo();
        flushMicrotasks();
        EXPECT_TRUE(controller.toJson() == states[k]) << "undone back to state " << k;
    }
    for (std::size_t k = 1; k < states.size(); ++k) {
        controller.redo();
        flushMicrotasks();
        EXPECT_TRUE(controller.toJson() == states[k]) << "redone to state " << k;
    }
}

struct StepInsideTheCrop {
    const char* name;
    // Before the crop tool opens: the top-left handle of a first crop dragged to (30.4, 40.2) and
    // applied, then undone when `undoneFirst`.
    bool undoneFirst;
    // Inside the crop tool, after its bottom-right handle was dragged a little inward: Ctrl+Z or Ctrl+Y.
    bool redo;
    // The page's size after the step, and the bottom-right handle's drag then, in page points.
    QSizeF page;
    std::pair<Pt, Pt> drag;
    // The screenshot's pixels Apply keeps.
    QRect kept;
};

class CropScreenshotAcrossAStep : public CropScreenshot, public ::testing::WithParamInterface<StepInsideTheCrop> {};

// Undo or redo while the crop tool is open: the tool then shows the page as the step left it (its
// frame over the page, the screenshot as the page shows it), so a drag of its handle and Apply keep
// whole screenshot pixels, exactly those the frame showed; the page as the step left it is one undo
// away.
TEST_P(CropScreenshotAcrossAStep, TheCropFollowsThePageAndKeepsWholePixels)
{
    const StepInsideTheCrop& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(cropWithHandles(1.0, {{Pt(0, 0), Pt(30.4, 40.2)}}));
    if (c.undoneFirst) {
        controller.undo();
        flushMicrotasks();
    }
    tools.crop()->onToolSelected();
    const QSizeF shown = root->size();
    drag(QPointF(shown.width(), shown.height()), QPointF(shown.width() - 12.3, shown.height() - 8.6));
    if (c.redo)
        controller.redo();
    else
        controller.undo();
    flushMicrotasks();
    ASSERT_EQ(root->size().width(), c.page.width());
    ASSERT_EQ(root->size().height(), c.page.height());
    const auto mode = std::dynamic_pointer_cast<DrawModeImage>(controller.drawModeObs().peek());
    ASSERT_NE(mode, nullptr) << "the crop tool stays open";
    EXPECT_EQ(activeController(), tool(tools.crop()));
    EXPECT_EQ(mode->drawable(), root);
    const std::optional<std::string> afterStep = controller.toJson();

    drag(QPointF(c.drag.first.x(), c.drag.first.y()), QPointF(c.drag.second.x(), c.drag.second.y()));
    ASSERT_TRUE(tools.crop()->apply());
    flushMicrotasks();
    expectKept(c.kept);

    controller.undo();
    flushMicrotasks();
    EXPECT_TRUE(controller.toJson() == afterStep) << "one undo gives back the page as the step left it";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CropScreenshotAcrossAStep,
    ::testing::Values(StepInsideTheCrop{"UndoOfTheCropBefore", false, false, QSizeF(300, 200),
                                        {Pt(300, 200), Pt(250.3, 150.2)}, QRect(0, 0, 250, 150)},
                      StepInsideTheCrop{"RedoOfTheCropBefore", true, true, QSizeF(270, 160),
                                        {Pt(270, 160), Pt(250.3, 150.2)}, QRect(30, 40, 250, 150)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vandrel
