// What the inspector's edits record: a value typed into a box and the edit made after it are two
// undo steps, whatever kind of edit comes next.
#include "draw/drawables/kind_drivers.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "presentation/screens/editor/inspector/layout_driver_views.h"
#include "presentation/screens/editor/inspector/number_driver_views.h"
#include "presentation/widgets/control_support.h"

#include "inspector_panel_fixture.h"

#include <QTest>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vandrel::test {
namespace {

struct InspectorStepsTest : InspectorPanelFixture {
    // The index-th number box of the first view of type View the inspector shows.
    template <class View>
    DriverFieldBase* box(std::size_t index = 0)
    {
        View* view = inspectorView<View>(panel->column());
        std::vector<DriverFieldBase*> boxes = view ? descendants<DriverFieldBase>(view) : std::vector<DriverFieldBase*>();
        return index < boxes.size() ? boxes[index] : nullptr;
    }

    // The text typed into the box and Enter pressed, as a user commits a value.
    static void typeAndEnter(DriverFieldBase* box, const QString& text)
    {
        ASSERT_NE(box, nullptr);
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        settle();
    }

    void press(QWidget* control, QPoint at)
    {
        ASSERT_NE(control, nullptr);
        mouse.click(control, at);
        settle();
    }

    // The flip button of the rotation's row: the first for X, the second for Y.
    AppButton* flipButton(int which)
    {
        int seen = 0;
        auto* view = inspectorView<FlipDriverView>(panel->column(), [&](FlipDriverView*) { return seen++ == which; });
        return view ? view->button() : nullptr;
    }

    AnchorPointDriverView* anchorGrid()
    {
        auto* position = inspectorView<PositionDriverView>(panel->column());
        std::vector<AnchorPointDriverView*> grids =
            position ? descendants<AnchorPointDriverView>(position) : std::vector<AnchorPointDriverView*>();
        return grids.empty() ? nullptr : grids.front();
    }
};

// Whether two stored documents are the same; where they part when not.
::testing::AssertionResult sameDocument(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t from = at > 80 ? at - 80 : 0;
    return ::testing::AssertionFailure() << "they part at " << at << ": …" << a.substr(from, 160) << "… against …"
                                         << b.substr(from, 160) << "…";
}

// A value typed into one of the inspector's boxes.
struct TypedValue {
    std::string name;
    std::function<DriverFieldBase*(InspectorStepsTest&)> box;
    QString text;
};

// An edit made after it, on a node of the kind it needs.
struct NextEdit {
    std::string name;
    std::function<DrawablePtr()> make;
    std::function<void(InspectorStepsTest&, const DrawablePtr&)> edit;
};

std::vector<TypedValue> typedValues()
{
    return {
        {"rotation", [](InspectorStepsTest& t) { return t.box<RotationDriverView>(); }, "90"},
        {"scale x", [](InspectorStepsTest& t) { return t.box<ScaleDriverView>(0); }, "150"},
        {"position y", [](InspectorStepsTest& t) { return t.box<PositionDriverView>(1); }, "40"},
    };
}

DrawablePtr rectangle()
{
    auto node = Drawable::make<RectangleShapeDrawable>();
    node->setSize(QSizeF(80, 60));
    node->setPosition(Pt(100, 80));
    return node;
}

DrawablePtr text()
{
    auto node = Drawable::make<TextDrawable>();
    auto style = driverOf<TextStyleDriver>(*node);
    style->setValue(style->getValue().copyWith({.fontFamily = "Duo", .fontSize = 24.0, .fontWeight = 400}));
    return node;
}

// The row named `label` chosen in a drop-down (the button of that index in a bar) of the first view
// of type View the inspector shows.
template <class View>
std::function<void(InspectorStepsTest&, const DrawablePtr&)> choiceIn(std::function<QWidget*(View&)> control,
                                                                      QString label)
{
    return [control, label](InspectorStepsTest& t, const DrawablePtr&) {
        auto* view = inspectorView<View>(t.panel->column());
        ASSERT_NE(view, nullptr);
        t.choose(control(*view), label);
    };
}

std::vector<NextEdit> nextEdits()
{
    return {
        {"flip x button", rectangle,
         [](InspectorStepsTest& t, const DrawablePtr&) { t.press(t.flipButton(0), QPoint(12, 12)); }},
        {"flip y button", rectangle,
         [](InspectorStepsTest& t, const DrawablePtr&) { t.press(t.flipButton(1), QPoint(12, 12)); }},
        {"anchor grid", rectangle,
         [](InspectorStepsTest& t, const DrawablePtr& node) {
             // The corner cell the anchor is not at.
             const bool atTopLeft = node->anchorPoint() == Alignment(-1, -1);
             t.press(t.anchorGrid(), atTopLeft ? QPoint(26, 26) : QPoint(2, 2));
         }},
        {"another typed value", rectangle,
         [](InspectorStepsTest& t, const DrawablePtr&) {
             InspectorStepsTest::typeAndEnter(t.box<ScaleDriverView>(1), "80");
         }},
        {"font family list", text,
         choiceIn<TextStyleDriverView>([](TextStyleDriverView& v) -> QWidget* { return v.familyList(); }, "Slant")},
        {"font size preset", text,
         choiceIn<TextStyleDriverView>(
             [](TextStyleDriverView& v) -> QWidget* {
                 return static_cast<DriverFieldBase*>(v.fields()[0])->presetsField();
             },
             "32")},
        {"alignment bar", text,
         choiceIn<TextAlignDriverView>([](TextAlignDriverView& v) -> QWidget* { return v.bar(); }, "2")},
        {"drag on the canvas", rectangle,
         [](InspectorStepsTest& t, const DrawablePtr& node) {
             // Scene points are view points: from the middle of the node, whatever its turn.
             const QPointF c = node->bounds().center();
             const Pt at = node->calculateGlobalMatrix().transformPoint(Pt(c.x(), c.y()));
             const QPointF middle(at.x(), at.y());
             t.EditingFixture::drag(middle, middle + QPointF(30, 20));
             settle();
         }},
    };
}

// A value typed and committed with Enter is one step; whatever the user does next is another: one
// undo takes back only that, a second the typed value, and redo brings each back in turn.
TEST_F(InspectorStepsTest, ATypedValueAndTheNextEditAreStepsOfTheirOwn)
{
    for (const TypedValue& typed : typedValues()) {
        for (const NextEdit& next : nextEdits()) {
            SCOPED_TRACE(typed.name + ", then " + next.name);
            const DrawablePtr node = next.make();
            ASSERT_TRUE(controller.addDrawable(node));
            select({node});
            settle();
            const Record start = record();

            ASSERT_NO_FATAL_FAILURE(typeAndEnter(typed.box(*this), typed.text));
            const Record entered = record();
            ASSERT_NE(entered.document, start.document) << "the value is written";
            EXPECT_EQ(entered.undo, start.undo + 1) << "a typed value is its own step";

            ASSERT_NO_FATAL_FAILURE(next.edit(*this, node));
            const Record after = record();
            ASSERT_NE(after.document, entered.document) << "the next edit changes the drawing";
            EXPECT_EQ(after.undo, entered.undo + 1) << "the next edit is a step of its own";
            EXPECT_EQ(after.redo, 0u);

            const struct {
                bool undo;
                const Record& reached;
                const char* what;
            } steps[] = {
                {true, entered, "one undo takes back only the next edit"},
                {true, start, "a second the typed value"},
                {false, entered, "redo gives the typed value alone"},
                {false, after, "and then the next edit"},
            };
            for (const auto& step : steps) {
                step.undo ? controller.undo() : controller.redo();
                settle();
                EXPECT_TRUE(sameDocument(record().document, step.reached.document)) << step.what;
                EXPECT_EQ(record().undo, step.reached.undo) << step.what;
            }

            ASSERT_TRUE(controller.removeDrawable(node));
            settle();
        }
    }
}

} // namespace
} // namespace vandrel::test
