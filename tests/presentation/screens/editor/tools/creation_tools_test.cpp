/*
 * Exercises the drawing tools as a user reaches them: picking a tool puts a creation mode on the
 * canvas, that mode holds a prototype drawable, and the next gesture places that very object. The
 * tests read the prototype to check the style a tool starts with, then draw and read the stored
 * document back. After a drawing the tool keeps the placed drawable as its style template, which
 * later picks copy from or forget. Re-arming is checked after `flushMicrotasks()`, so the order is
 * pick, draw, flush, then check.
 */
#include "draw/drawables/mesh_gradient_drawable.h"
#include "draw/modes/draw_mode_create.h"
#include "tool_test_support.h"

namespace vandrel {
namespace {

using test::ToolFixture;

struct CreationTools : ToolFixture {
    // The drawable the current creation mode will place.
    DrawablePtr prototype()
    {
        // Null when the canvas is in some other mode, such as selecting, so a test that cannot be
        // sure of the mode checks the result before using it.
        const auto create = std::dynamic_pointer_cast<DrawModeCreate>(mode());
        return create ? create->drawable() : nullptr;
    }

    template <class D>
    std::shared_ptr<D> prototypeAs()
    {
        // Also null when the prototype is of another kind, which lets one `ASSERT_NE` check both
        // that the tool is armed and that it makes the right drawable.
        return std::dynamic_pointer_cast<D>(prototype());
    }

    // Draws with the current creation mode, away from the handles of what was drawn before; answers
    // the drawable placed.
    DrawablePtr drawOnce(QPointF from = {100, 100}, QPointF to = {180, 160})
    {
        // Taken before the gesture: once the drawing is done the mode may have changed or hold the
        // prototype of the next drawable.
        auto placed = prototype();
        controller.unselectAll();
        flushMicrotasks();
        mouse.wait(1000); // a gesture of its own, not the second tap of a double tap
        drag(from, to);
        return placed;
    }
};

TEST_F(CreationTools, FreshToolsUseThePickedColourExceptTheBlackArrow)
{
    tools.rectangle()->onToolSelected();
    auto rect = prototypeAs<RectangleShapeDrawable>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->borderRadius(), 4.0);
    EXPECT_EQ(colorOf(rect->fillPainter()), picked);
    // No stroke means a stroke painter of width 0, not a missing painter, so the pointer can be
    // followed here.
    EXPECT_EQ(rect->strokePainter()->strokeWidth(), 0.0) << "no stroke";

    tools.ellipse()->onToolSelected();
    auto ellipse = prototypeAs<EllipseShapeDrawable>();
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(colorOf(ellipse->fillPainter()), picked);
    EXPECT_EQ(ellipse->strokePainter()->strokeWidth(), 0.0) << "no stroke";
    EXPECT_EQ(ellipse->name(), QStringLiteral("Ellipse"));

    tools.polygon()->onToolSelected();
    auto polygon = prototypeAs<PolygonShapeDrawable>();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(colorOf(polygon->fillPainter()), picked);
    EXPECT_EQ(polygon->pointCount(), 6);
    EXPECT_EQ(polygon->pointAngle(), 1.0);

    tools.draw()->onToolSelected();
    auto pen = prototypeAs<PenLineDrawable>();
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(colorOf(pen->strokePainter()), picked);
    EXPECT_EQ(pen->strokePainter()->strokeWidth(), 1.0);

    tools.measure()->onToolSelected();
    auto measure = prototypeAs<MeasureDrawable>();
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(colorOf(measure->strokePainter()), picked);
    EXPECT_EQ(measure->strokePainter()->strokeWidth(), 2.0);
    EXPECT_EQ(measure->text().style().fontSize(), 32.0);

    tools.text()->onToolSelected();
    auto text = prototypeAs<TextDrawable>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(colorOf(text->fillPainter()), picked);
    EXPECT_TRUE(text->text().text().isEmpty());
    EXPECT_EQ(text->text().style().fontSize(), 48.0);
    EXPECT_EQ(text->text().style().fontFamily(), QStringLiteral("Arial"));

    tools.arrow()->onToolSelected();
    auto arrow = prototypeAs<ArrowLineDrawable>();
    ASSERT_NE(arrow, nullptr);
    // The one tool in this test that ignores the picked colour: a fresh arrow is black whatever
    // the picker says.
    EXPECT_EQ(colorOf(arrow->strokePainter()), Color::black());
    EXPECT_EQ(arrow->strokePainter()->strokeWidth(), 2.0);
    EXPECT_EQ(arrow->beginArrowType(), LineEndType::none);
    EXPECT_EQ(arrow->endArrowType(), LineEndType::normal);
}

TEST_F(CreationTools, EachToolDrawsItsKindIntoTheDocumentAndArmsItselfAgain)
{
    struct Case {
        const char* name;
        // Answers a reference to the tool itself, so its address can be compared with the active
        // controller below.
        std::function<CreateToolController&()> tool;
        DrawableType type;
        // The painter that carries the picked colour, none for the black arrow.
        std::function<std::shared_ptr<Painter>(const DrawablePtr&)> colored;
    };
    // Lines carry their colour in the stroke and shapes in the fill, so each case names the
    // painter to look at.
    const auto stroke = [](const DrawablePtr& d) -> std::shared_ptr<Painter> {
        if (const auto line = std::dynamic_pointer_cast<LineDrawable>(d))
            return line->strokePainter();
        return nullptr;
    };
    const auto fill = [](const DrawablePtr& d) -> std::shared_ptr<Painter> { return d->fillPainter(); };
    // The arrow's `nullptr` becomes an empty function, which tests false in the loop and skips the
    // colour check.
    const std::vector<Case> cases = {
        {"measure", [&]() -> CreateToolController& { return *tools.measure(); }, DrawableType::measure, stroke},
        {"pen", [&]() -> CreateToolController& { return *tools.draw(); }, DrawableType::penLine, stroke},
        {"arrow", [&]() -> CreateToolController& { return *tools.arrow(); }, DrawableType::arrowLine, nullptr},
        {"polygon", [&]() -> CreateToolController& { return *tools.polygon(); }, DrawableType::polygonShape, fill},
        {"ellipse", [&]() -> CreateToolController& { return *tools.ellipse(); }, DrawableType::ellipseShape, fill},
        {"rectangle", [&]() -> CreateToolController& { return *tools.rectangle(); }, DrawableType::rectangleShape,
         fill},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        c.tool().onToolSelected();
        // Gives each drawing its own row, 25 high with 15 free below it: the first spans y 20 to
        // 45, the second 60 to 85, the sixth 220 to 245. No gesture starts on an earlier drawable.
        const double y = 20.0 + 40.0 * static_cast<double>(i);
        drawOnce({40, y}, {120, y + 25});
        flushMicrotasks();
        EXPECT_EQ(activeController(), &c.tool()) << c.name;

        const DrawableList stored = storedNodes();
        // Exactly one more node per gesture; the newest is last, which the checks on `back()` rely
        // on.
        ASSERT_EQ(stored.size(), i + 1) << c.name;
        EXPECT_EQ(stored.back()->drawableType(), c.type) << c.name;
        if (c.colored)
            EXPECT_EQ(colorOf(c.colored(stored.back())), picked) << c.name;
    }
}

TEST_F(CreationTools, ARectangleRearmsStyledLikeTheLastAndTakesItsLaterChanges)
{
    tools.rectangle()->onToolSelected();
    auto first = std::static_pointer_cast<RectangleShapeDrawable>(drawOnce());
    ASSERT_NE(first->parent(), nullptr);
    flushMicrotasks();
    // The template is the placed rectangle itself, not a snapshot of it, which is why changes made
    // to it later can still reach the next one.
    ASSERT_EQ(tools.rectangle()->styleTemplate(), first);
    ASSERT_EQ(activeController(), tool(tools.rectangle())) << "the tool arms itself again";

    const Color changed = Color::fromArgb32(0xFFC03020);
    // The tool is already armed again here, so these changes come after its re-arming and must
    // still show in the second rectangle.
    first->setBorderRadius(9.0);
    first->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(changed)));
    auto second = std::static_pointer_cast<RectangleShapeDrawable>(drawOnce({200, 100}, {260, 150}));
    EXPECT_EQ(second->borderRadius(), 9.0);
    EXPECT_EQ(colorOf(second->fillPainter()), changed);
    EXPECT_NE(second->fillPainter(), first->fillPainter()) << "a copy, not the template's painter";
    // The brush must be separate too: with a shared brush, recolouring one rectangle would
    // recolour the other.
    EXPECT_NE(second->fillPainter()->brush(), first->fillPainter()->brush());

    // The document holds both, as drawn.
    const DrawableList stored = storedNodes();
    ASSERT_EQ(stored.size(), 2u);
    const auto storedSecond = std::dynamic_pointer_cast<RectangleShapeDrawable>(stored[1]);
    ASSERT_NE(storedSecond, nullptr);
    EXPECT_EQ(storedSecond->borderRadius(), 9.0);
    EXPECT_EQ(colorOf(storedSecond->fillPainter()), changed);
    EXPECT_EQ(colorOf(stored[0]->fillPainter()), changed);
}

TEST_F(CreationTools, FlaggedToolsForgetTheirTemplateOnTheSecondToolbarPick)
{
    struct Case {
        const char* name;
        std::function<CreateToolController&()> tool;
        // Sets a value no fresh prototype has, so a styled one can be told from a default one:
        // radius 12 against 4, 3 points against 6, a circle against no begin arrow.
        std::function<void(const DrawablePtr&)> restyle;
        std::function<bool(const DrawablePtr&)> styledLikeTemplate;
    };
    const std::vector<Case> cases = {
        {"rectangle", [&]() -> CreateToolController& { return *tools.rectangle(); },
         [](const DrawablePtr& d) { std::static_pointer_cast<RectangleShapeDrawable>(d)->setBorderRadius(12.0); },
         [](const DrawablePtr& d) {
             return std::static_pointer_cast<RectangleShapeDrawable>(d)->borderRadius() == 12.0;
         }},
        {"polygon", [&]() -> CreateToolController& { return *tools.polygon(); },
         [](const DrawablePtr& d) { std::static_pointer_cast<PolygonShapeDrawable>(d)->setPointCount(3); },
         [](const DrawablePtr& d) { return std::static_pointer_cast<PolygonShapeDrawable>(d)->pointCount() == 3; }},
        {"arrow", [&]() -> CreateToolController& { return *tools.arrow(); },
         [](const DrawablePtr& d) {
             std::static_pointer_cast<ArrowLineDrawable>(d)->setBeginArrowType(LineEndType::circle);
         },
         [](const DrawablePtr& d) {
             return std::static_pointer_cast<ArrowLineDrawable>(d)->beginArrowType() == LineEndType::circle;
         }},
    };
    for (const auto& c : cases) {
        c.tool().onToolSelected();
        const DrawablePtr drawn = drawOnce();
        c.restyle(drawn);

        // The first pick after a drawing still copies the template; only the next pick, with
        // nothing drawn in between, goes back to the defaults.
        c.tool().onToolSelected();
        EXPECT_TRUE(c.styledLikeTemplate(prototype())) << c.name << ": the first pick after drawing";
        c.tool().onToolSelected();
        EXPECT_FALSE(c.styledLikeTemplate(prototype())) << c.name << ": a second pick without drawing";
        // Both sides are false for the arrow, which falls back to black, and true for the others,
        // which fall back to the picked colour. The `std::string` makes this a comparison of text,
        // not of pointers.
        EXPECT_EQ(colorOf(prototype()->fillPainter()) == picked, c.name != std::string("arrow")) << c.name;
    }
}

TEST_F(CreationTools, KeptTemplatesOutliveTheirDrawablesDeletion)
{
    tools.ellipse()->onToolSelected();
    auto drawn = drawOnce();
    const Color changed = Color::fromArgb32(0xFF10A010);
    drawn->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ColorBrush>(changed)));
    // Takes the template's drawable off the page; the tool must still style new ellipses from it.
    ASSERT_TRUE(controller.removeDrawable(drawn));

    // More than two picks in a row, since a tool that forgets its template would do so at the
    // second.
    for (int pick = 0; pick < 3; ++pick) {
        tools.ellipse()->onToolSelected();
        EXPECT_EQ(colorOf(prototype()->fillPainter()), changed) << pick;
    }

    tools.draw()->onToolSelected();
    auto stroke = drawOnce({50, 50}, {150, 120});
    // Changes the placed line's own painter, so the width of 7 can reach the next prototype only
    // through the template.
    std::static_pointer_cast<PenLineDrawable>(stroke)->strokePainter()->setStrokeWidth(7.0);
    tools.draw()->onToolSelected();
    tools.draw()->onToolSelected();
    EXPECT_EQ(prototypeAs<PenLineDrawable>()->strokePainter()->strokeWidth(), 7.0);
}

TEST_F(CreationTools, AFinishedTextLeavesTheCanvasWhereItsCreationLeftIt)
{
    tools.text()->onToolSelected();
    auto text = std::static_pointer_cast<TextDrawable>(drawOnce());
    flushMicrotasks();
    EXPECT_EQ(tools.text()->styleTemplate(), text);
    // Unlike the shapes, a placed text hands over to the select tool, though it is still
    // remembered as the template.
    EXPECT_EQ(activeController(), tool(tools.select())) << "no new text armed";
}

TEST_F(CreationTools, KindTestsAreExactUnlessSubclassesBelongToTheTool)
{
    // Acceptance runs one way: the arrow tool takes a measure, but the measure tool refuses an
    // arrow.
    EXPECT_TRUE(tools.arrow()->accepts(*Drawable::make<MeasureDrawable>()));
    EXPECT_FALSE(tools.measure()->accepts(*Drawable::make<ArrowLineDrawable>()));
    EXPECT_TRUE(tools.rectangle()->accepts(*Drawable::make<MeshGradientDrawable>()));
    EXPECT_FALSE(tools.ellipse()->accepts(*Drawable::make<BulletDrawable>()));
}

TEST_F(CreationTools, BulletsCountOnAndFallBackToTheWindowsCounter)
{
    tools.bullet()->onToolSelected();
    {
        auto bullet = prototypeAs<BulletDrawable>();
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(colorOf(bullet->fillPainter()), Color::white());
        EXPECT_EQ(colorOf(bullet->strokePainter()), Color::black());
        EXPECT_EQ(bullet->strokePainter()->strokeWidth(), 1.0);
        EXPECT_EQ(colorOf(bullet->textFillPainter()), Color::black());
        EXPECT_EQ(bullet->text().style().fontSize(), 20.0);
    }
    // Three bullets in a row, numbered 1, 2 and 3 without picking the tool again.
    for (const QPointF at : {QPointF(60, 60), QPointF(120, 60), QPointF(180, 60)})
        click(at);
    // Going to another tool and back is the first pick after drawing, so the count goes on from
    // the last bullet: 3 gives 4.
    tools.rectangle()->onToolSelected();
    tools.bullet()->onToolSelected();
    EXPECT_EQ(prototypeAs<BulletDrawable>()->text().text(), QStringLiteral("4")) << "after the last one placed";
    // A second pick without drawing forgets the last bullet, so the number now comes from the
    // window's counter.
    tools.bullet()->onToolSelected();
    click({240, 60});

    QStringList numbers;
    for (const auto& node : storedNodes())
        if (const auto bullet = std::dynamic_pointer_cast<BulletDrawable>(node))
            numbers << bullet->text().text();
    // The last click gives 2, not 4, and leaves the counter at 2.
    EXPECT_EQ(numbers, QStringList({"1", "2", "3", "2"}));
    EXPECT_EQ(*context->bulletCounter, 2);
}

TEST_F(CreationTools, EachWindowCountsItsOwnBullets)
{
    test::EditingFixture other;
    // A second context around another controller stands for a second window, with a bullet counter
    // of its own.
    auto otherContext = std::make_shared<ToolContext>(ToolContext{other.controller, [] { return Color::black(); }});
    ToolSet otherTools(otherContext);

    tools.bullet()->onToolSelected();
    click({60, 60});
    otherTools.bullet()->onToolSelected();
    // Read from the other controller, because `prototype()` looks only at this fixture's canvas.
    const auto create = std::dynamic_pointer_cast<DrawModeCreate>(other.controller.drawModeObs().peek());
    ASSERT_NE(create, nullptr);
    // Still 1, although the first window has already placed its own bullet.
    EXPECT_EQ(std::static_pointer_cast<BulletDrawable>(create->drawable())->text().text(), QStringLiteral("1"));
}

} // namespace
} // namespace vandrel
