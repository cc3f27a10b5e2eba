/*
 * Checks how a ToolSet matches draw modes to tools, and which options the active tool offers. One
 * test asks the set directly who owns modes built by DrawModeBuilder; others choose a tool or set
 * a mode on the controller, then read activeTool and activeToolOptions. Those two follow the
 * controller's current mode, so queued microtasks are flushed between a change of mode and the
 * read. Tools are told apart by the address of their controller, not by name or type.
 */
#include "draw/drawables/bezier_line_drawable.h"
#include "draw/drawables/mesh_gradient_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_create.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/modes/draw_mode_text.h"
#include "draw/drawables/drawable_drivers.h"
#include "draw/drawables/driver_effects_group.h"
#include "draw/drawables/kind_drivers.h"
#include "presentation/common/translation_manager.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"
#include "tool_test_support.h"

#include <functional>

namespace vandrel {
namespace {

using test::ToolFixture;

struct ToolSetTest : ToolFixture {
    // The name of the tool that owns a mode, "" for none.
    std::string ownerOf(const std::shared_ptr<IDrawMode>& mode)
    {
        // The mode is handed to the tool set without being set on the controller, so a mode can be
        // checked without becoming the current one.
        const auto found = tools.findModeTool(mode);
        if (!found)
            return "";
        EXPECT_EQ(found->mode, mode);
        const ToolController* owner = found->controller;
        // The accessors return pointers to different tool classes; tool() turns each into a plain
        // ToolController pointer, so that they compare with the owner by address.
        const std::vector<std::pair<const ToolController*, std::string>> names = {
            {tool(tools.select()), "select"}, {tool(tools.text()), "text"},       {tool(tools.measure()), "measure"},
            {tool(tools.crop()), "crop"},     {tool(tools.draw()), "draw"},       {tool(tools.bullet()), "bullet"},
            {tool(tools.arrow()), "arrow"},   {tool(tools.polygon()), "polygon"}, {tool(tools.ellipse()), "ellipse"},
            {tool(tools.rectangle()), "rectangle"}};
        for (const auto& [candidate, name] : names)
            if (candidate == owner)
                return name;
        // An owner outside the ten named tools gives "?", not "", so it also fails the cases that
        // expect no owner at all.
        return "?";
    }

    std::shared_ptr<IDrawMode> creating(DrawablePtr prototype)
    {
        // Builds the mode without making it current; the mode takes over the prototype.
        return DrawModeBuilder(controller).create(std::move(prototype));
    }
};

TEST_F(ToolSetTest, EveryCanvasModeShowsTheToolThatOwnsItFirstInToolbarOrder)
{
    // The crop case needs a drawable and a brush: this rectangle's fill painter holds the same
    // brush object that is passed to image().
    auto image = addRect({100, 50, 200, 100});
    auto brush = std::make_shared<ImageBrush>(std::nullopt);
    image->setFillPainter(std::make_shared<FillPainter>(brush));
    auto text = Drawable::make<TextDrawable>(TextArgs{.text = DrawText(QStringLiteral("hello"))});
    controller.addDrawable(text);

    // Factories, not finished modes, so each mode is built in the loop just before it is checked.
    // Text is owned by the text tool both when an existing drawable is edited and when a new one
    // is created. A mesh gradient falls to the rectangle tool, while a bezier line and a group can
    // be created but belong to no tool.
    const std::vector<std::pair<std::function<std::shared_ptr<IDrawMode>()>, std::string>> cases = {
        {[&] { return DrawModeBuilder(controller).select(); }, "select"},
        {[&] { return DrawModeBuilder(controller).image(image, brush); }, "crop"},
        {[&] { return DrawModeBuilder(controller).text(text); }, "text"},
        {[&] { return creating(Drawable::make<TextDrawable>()); }, "text"},
        {[&] { return creating(Drawable::make<MeasureDrawable>()); }, "measure"},
        {[&] { return creating(Drawable::make<ArrowLineDrawable>()); }, "arrow"},
        {[&] { return creating(Drawable::make<PenLineDrawable>()); }, "draw"},
        {[&] { return creating(Drawable::make<BulletDrawable>()); }, "bullet"},
        {[&] { return creating(Drawable::make<PolygonShapeDrawable>()); }, "polygon"},
        {[&] { return creating(Drawable::make<EllipseShapeDrawable>()); }, "ellipse"},
        {[&] { return creating(Drawable::make<RectangleShapeDrawable>()); }, "rectangle"},
        {[&] { return creating(Drawable::make<MeshGradientDrawable>()); }, "rectangle"},
        {[&] { return creating(Drawable::make<BezierLineDrawable>()); }, ""},
        {[&] { return creating(Drawable::make<GroupDrawable>()); }, ""},
    };
    for (const auto& [make, expected] : cases) {
        auto built = make();
        // Stops before a null mode reaches ownerOf, where a missing owner would look like the
        // valid answer "".
        ASSERT_NE(built, nullptr) << expected;
        EXPECT_EQ(ownerOf(built), expected);
    }
}

TEST_F(ToolSetTest, TheActiveToolFollowsTheCanvasModeAndNoOwnerLeavesNone)
{
    // No mode has been set by the test yet: the select tool is what a fresh controller starts
    // with.
    ASSERT_TRUE(tools.activeTool().peek().has_value());
    EXPECT_EQ(activeController(), tool(tools.select()));

    tools.ellipse()->onToolSelected();
    flushMicrotasks();
    ASSERT_TRUE(tools.activeTool().peek().has_value());
    EXPECT_EQ(activeController(), tool(tools.ellipse()));
    // The active entry must carry the controller's current mode object itself, not merely name the
    // right tool.
    EXPECT_EQ(tools.activeTool().peek()->mode, mode());
    EXPECT_FALSE(tools.activeToolOptions().empty()) << "the prototype's drivers";

    // A bezier line's create mode has no owner, so the ellipse tool must not stay active, and its
    // options must go with it.
    controller.setMode(DrawModeBuilder(controller).create(Drawable::make<BezierLineDrawable>()));
    flushMicrotasks();
    EXPECT_FALSE(tools.activeTool().peek().has_value());
    EXPECT_TRUE(tools.activeToolOptions().empty());
}

TEST_F(ToolSetTest, TheSelectToolShowsTheSelectionsDriversElseThePageFrames)
{
    auto rect = addRect({50, 50, 80, 60});
    tools.rectangle()->onToolSelected();
    // The selection is emptied although a rectangle was just added, so that the options read below
    // are those for no selection.
    select({});
    tools.select()->onToolSelected();
    flushMicrotasks();
    ASSERT_EQ(activeController(), tool(tools.select()));

    const auto root = controller.drawableController().root();
    const DriverList page = tools.activeToolOptions();
    // Fatal on a different size, because the checks below index page[0] to page[7].
    ASSERT_EQ(page.size(), 8u) << "nothing selected: the page frame";
    EXPECT_NE(std::dynamic_pointer_cast<FrameSizeDriver>(page[0]), nullptr);
    EXPECT_EQ(page[0]->owner(), root);
    for (const auto& driver : page)
        if (!std::dynamic_pointer_cast<DriverEffectsGroup>(driver)) // not shown by the inspector
            EXPECT_TRUE(driver->isActive()) << "the root has no parent, yet its drivers are active";
    // The drivers belong to different objects: the size to the root itself, entries 1 and 5 to its
    // decoration, 6 and 7 to its background.
    EXPECT_EQ(page[1]->owner(), root->decoration());
    const auto stroke = std::dynamic_pointer_cast<StrokePainterDriver>(page[2]);
    ASSERT_NE(stroke, nullptr);
    EXPECT_TRUE(stroke->offersStrokePosition());
    EXPECT_NE(std::dynamic_pointer_cast<DriverEffectsGroup>(page[3]), nullptr);
    const auto margin = std::dynamic_pointer_cast<MarginDriver>(page[4]);
    ASSERT_NE(margin, nullptr);
    // Four different values, in the order left, top, right, bottom, so that swapped sides would
    // show. Reading them back from the root proves that the driver writes to the page.
    margin->setValue(QMarginsF(5, 6, 7, 8));
    EXPECT_EQ(root->margin(), QMarginsF(5, 6, 7, 8));
    EXPECT_NE(std::dynamic_pointer_cast<BorderRadiusDriver>(page[5]), nullptr);
    EXPECT_EQ(page[5]->owner(), root->decoration());
    EXPECT_NE(std::dynamic_pointer_cast<BackgroundFillPainterDriver>(page[6]), nullptr);
    EXPECT_EQ(page[6]->owner(), root->background());
    EXPECT_NE(std::dynamic_pointer_cast<BackgroundBorderRadiusDriver>(page[7]), nullptr);
    EXPECT_EQ(page[7]->owner(), root->background());

    select({rect});
    const DriverList options = tools.activeToolOptions();
    ASSERT_FALSE(options.empty());
    // With a selection the options come from the frame around it; only the number of drivers is
    // compared.
    const auto frame = controller.transformRect().peek();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(options.size(), frame->drivers().size());
}

TEST_F(ToolSetTest, IconsAndTooltipsInToolbarOrder)
{
    TranslationManager manager;
    const auto english = manager.loadTranslation("en");
    ASSERT_NE(english, nullptr);
    // Entry i is compared with tools.tools()[i], so the order matters as much as the content. Some
    // labels differ from the tool's name in code: the bullet tool shows "Mark" and the ellipse
    // tool "Circle".
    const std::vector<std::pair<AppVectorAsset, QString>> expected = {
        {AppVectorAsset::selectTool, "Select"}, {AppVectorAsset::textTool, "Text"},
        {AppVectorAsset::measureTool, "Measure"}, {AppVectorAsset::cropTool, "Crop"},
        {AppVectorAsset::drawTool, "Draw"}, {AppVectorAsset::noteTool, "Mark"},
        {AppVectorAsset::arrowTool, "Arrow"}, {AppVectorAsset::polygonTool, "Polygon"},
        {AppVectorAsset::ellipseTool, "Circle"}, {AppVectorAsset::shapeTool, "Rectangle"}};
    ASSERT_EQ(tools.tools().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tools.tools()[i]->toolIconAsset(), expected[i].first) << i;
        EXPECT_EQ(tools.tools()[i]->tooltip(*english), expected[i].second) << i;
    }
}

} // namespace
} // namespace vandrel
