#include "draw/actions/undo_driver_action.h"
#include "draw/draw_test_support.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/drawables/measure_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "presentation/common/app_localization.h"
#include "presentation/screens/editor/inspector/appearance_driver_views.h"
#include "presentation/screens/editor/inspector/drivers_column.h"
#include "presentation/screens/editor/inspector/text_style_driver_view.h"
#include "presentation/widgets/app_button.h"

#include "inspector_panel_fixture.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vandrel::test {
namespace {

// One choice the inspector offers for a kind of node: two of its values as the control names them
// (a bar's by the index of its button), and how the node holds them.
struct InspectorChoice {
    std::string name;
    QString labels[2];
    std::function<DrawablePtr()> make;
    // The control showing the value among the inspector's views.
    std::function<QWidget*(DriversColumn&)> control;
    std::function<void(Drawable&, int which)> set;
    // Which of the two values the node holds, -1 for neither.
    std::function<int(Drawable&)> held;
    // An edit to one of them as one undo step.
    std::function<DrawActionPtr(Drawable&, int which)> edit;
    // Whether a choice in the control is an undo step of its own.
    bool recorded = true;
};

template <class V>
InspectorChoice choiceOver(std::string name, QString first, QString second, std::function<DrawablePtr()> make,
                           std::function<QWidget*(DriversColumn&)> control,
                           std::function<std::shared_ptr<Driver<V>>(Drawable&)> driver,
                           std::function<V(const V& now, int which)> value)
{
    InspectorChoice c;
    c.name = std::move(name);
    c.labels[0] = std::move(first);
    c.labels[1] = std::move(second);
    c.make = std::move(make);
    c.control = std::move(control);
    c.set = [driver, value](Drawable& node, int which) {
        auto d = driver(node);
        d->setValue(value(d->getValue(), which));
    };
    c.held = [driver, value](Drawable& node) {
        const V now = driver(node)->getValue();
        for (int which : {0, 1})
            if (now == value(now, which))
                return which;
        return -1;
    };
    c.edit = [driver, value](Drawable& node, int which) -> DrawActionPtr {
        auto d = driver(node);
        return std::make_shared<UndoDriverAction<V>>(d, value(d->getValue(), which));
    };
    return c;
}

template <class V>
std::function<V(const V&, int)> eitherOf(V first, V second)
{
    return [first, second](const V&, int which) { return which ? second : first; };
}

// The node's driver of kind D, a Driver<V>.
template <class D, class V>
std::function<std::shared_ptr<Driver<V>>(Drawable&)> kindDriver()
{
    return [](Drawable& node) { return std::static_pointer_cast<Driver<V>>(driverOf<D>(node)); };
}

QWidget* lineEndList(DriversColumn& column, const QString& title)
{
    auto* view = inspectorView<LineEndDriverView>(column,
                                                  [&](LineEndDriverView* v) { return v->label()->text() == title; });
    return view ? view->list() : nullptr;
}

// A node with a stroke whose position can be chosen. The inspector sets the position on the painter,
// through no driver: the test makes one for its undoable edit.
template <class Node>
InspectorChoice strokePositionChoice(std::string name)
{
    InspectorChoice c = choiceOver<StrokePosition>(
        std::move(name), "Inside", "Outside",
        [] {
            auto node = Drawable::make<Node>();
            node->setStrokePainter(std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::black())));
            return node;
        },
        [](DriversColumn& column) -> QWidget* {
            auto* view = inspectorView<StrokePaintDriverView>(column);
            return view ? view->positionField() : nullptr;
        },
        [](Drawable& node) {
            auto painter = static_cast<Node&>(node).strokePainter();
            return std::make_shared<Driver<StrokePosition>>(
                painter, [](StrokePainter& p) { return p.strokePosition(); }, *painter,
                [](StrokePainter& p, StrokePosition position) { p.setStrokePosition(position); });
        },
        eitherOf(StrokePosition::inside, StrokePosition::outside));
    c.recorded = false;
    return c;
}

InspectorChoice textStyleChoice(std::string name, QString first, QString second,
                                std::function<QWidget*(TextStyleDriverView&)> list,
                                std::function<DrawTextStyle(const DrawTextStyle&, int)> value)
{
    return choiceOver<DrawTextStyle>(
        std::move(name), std::move(first), std::move(second), [] { return Drawable::make<TextDrawable>(); },
        [list](DriversColumn& column) -> QWidget* {
            auto* view = inspectorView<TextStyleDriverView>(column);
            return view ? list(*view) : nullptr;
        },
        kindDriver<TextStyleDriver, DrawTextStyle>(), std::move(value));
}

template <class View, class D, class V>
InspectorChoice alignmentChoice(std::string name, int first, int second, V a, V b)
{
    return choiceOver<V>(
        std::move(name), QString::number(first), QString::number(second), [] { return Drawable::make<TextDrawable>(); },
        [](DriversColumn& column) -> QWidget* {
            auto* view = inspectorView<View>(column);
            return view ? view->bar() : nullptr;
        },
        kindDriver<D, V>(), eitherOf(a, b));
}

std::vector<InspectorChoice> inspectorChoices()
{
    using Ends = std::pair<LineEndType, QString>;
    const auto lineEnd = [](std::string name, std::function<DrawablePtr()> make, bool start, Ends a, Ends b) {
        const QString title = start ? "Start" : "End";
        return choiceOver<LineEndType>(
            std::move(name), a.second, b.second, std::move(make),
            [title](DriversColumn& column) { return lineEndList(column, title); },
            start ? kindDriver<StartLineEndTypeDriver, LineEndType>() : kindDriver<EndLineEndTypeDriver, LineEndType>(),
            eitherOf(a.first, b.first));
    };
    const auto arrow = [] { return Drawable::make<ArrowLineDrawable>(); };
    const auto measure = [] { return Drawable::make<MeasureDrawable>(); };
    return {
        lineEnd("arrow end", arrow, false, {LineEndType::normal, "Arrow"}, {LineEndType::triangle, "Triangle"}),
        lineEnd("arrow start", arrow, true, {LineEndType::none, "None"}, {LineEndType::diamond, "Diamond"}),
        lineEnd("measure end", measure, false, {LineEndType::edge, "Edge"}, {LineEndType::square, "Square"}),
        lineEnd("measure start", measure, true, {LineEndType::edge, "Edge"}, {LineEndType::circle, "Circle"}),
        strokePositionChoice<RectangleShapeDrawable>("rectangle stroke position"),
        strokePositionChoice<BulletDrawable>("bullet stroke position"),
        textStyleChoice("font family", "Duo", "Slant", [](TextStyleDriverView& v) { return v.familyList(); },
                        [](const DrawTextStyle& s, int which) {
                            return s.copyWith({.fontFamily = which ? "Slant" : "Duo", .fontWeight = 400});
                        }),
        textStyleChoice("font style", "Regular", "Bold", [](TextStyleDriverView& v) { return v.styleList(); },
                        [](const DrawTextStyle& s, int which) {
                            return s.copyWith({.fontFamily = "Duo", .fontWeight = which ? 700 : 400});
                        }),
        textStyleChoice("font size preset", "24", "32",
                        [](TextStyleDriverView& v) {
                            return static_cast<DriverFieldBase*>(v.fields()[0])->presetsField();
                        },
                        [](const DrawTextStyle& s, int which) {
                            return s.copyWith({.fontSize = which ? 32.0 : 24.0});
                        }),
        textStyleChoice("line height preset", "75%", "150%",
                        [](TextStyleDriverView& v) {
                            return static_cast<DriverFieldBase*>(v.fields()[1])->presetsField();
                        },
                        [](const DrawTextStyle& s, int which) { return s.copyWith({.height = which ? 1.5 : 0.75}); }),
        textStyleChoice("letter spacing preset", "50%", "125%",
                        [](TextStyleDriverView& v) {
                            return static_cast<DriverFieldBase*>(v.fields()[2])->presetsField();
                        },
                        [](const DrawTextStyle& s, int which) {
                            return s.copyWith({.letterSpacing = which ? 1.25 : 0.5});
                        }),
        alignmentChoice<TextAlignDriverView, TextAlignDriver, TextAlign>("text alignment", 0, 2, TextAlign::start,
                                                                         TextAlign::end),
        alignmentChoice<TextAlignmentDriverView, TextAlignVerticalDriver, TextAlignVertical>(
            "vertical alignment", 0, 2, TextAlignVertical::top(), TextAlignVertical::bottom()),
    };
}

// The inspector panel's choices, each over a node made for it.
struct InspectorChoicesTest : InspectorPanelFixture {
    // The node, on the page, holding one of the case's values.
    DrawablePtr add(const InspectorChoice& c, int which)
    {
        DrawablePtr node = c.make();
        EXPECT_TRUE(controller.addDrawable(node));
        c.set(*node, which);
        settle();
        return node;
    }

    // The control for the node, selected alone.
    QWidget* controlFor(const InspectorChoice& c, const DrawablePtr& node)
    {
        select({node});
        settle();
        return c.control(panel->column());
    }
};

// Every choice shows the value the node holds after each way it can change: chosen in the control
// (twice, the second time back), an edit undone and redone, another node selected and this one
// again.
TEST_F(InspectorChoicesTest, EveryChoiceShowsTheValueItsNodeHolds)
{
    for (const InspectorChoice& c : inspectorChoices()) {
        SCOPED_TRACE(c.name);
        const DrawablePtr node = add(c, 0);
        const DrawablePtr other = add(c, 1);
        QWidget* control = controlFor(c, node);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(shown(control), c.labels[0]);

        for (int which : {1, 0}) {
            choose(control, c.labels[which]);
            EXPECT_EQ(c.held(*node), which) << "the choice is stored";
            EXPECT_EQ(shown(control), c.labels[which]) << "after choosing " << c.labels[which].toStdString();
            if (!dynamic_cast<AlignmentBar*>(control)) {
                EXPECT_EQ(markedRow(mouse, static_cast<DropDownFieldBase*>(control)), c.labels[which])
                    << "the menu marks the choice";
            }
        }

        ASSERT_TRUE(controller.registerUndo(c.edit(*node, 1)));
        settle();
        EXPECT_EQ(shown(control), c.labels[1]) << "after an edit";
        controller.undo();
        settle();
        EXPECT_EQ(shown(control), c.labels[0]) << "after undo";
        controller.redo();
        settle();
        EXPECT_EQ(shown(control), c.labels[1]) << "after redo";

        c.set(*node, 0);
        QWidget* otherControl = controlFor(c, other);
        ASSERT_NE(otherControl, nullptr);
        EXPECT_EQ(shown(otherControl), c.labels[1]) << "another node selected";
        control = controlFor(c, node);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(shown(control), c.labels[0]) << "the first selected again";
    }
}

// A choice made in the control is one undo step from the value before it: undo gives that value back
// and nothing else, redo the choice, and a choice ends what could be redone. Previews that end with
// the menu closed without a choice change neither the document nor its history. A choice that is
// no step (the stroke position) stays when the step before it is undone and redone.
TEST_F(InspectorChoicesTest, EveryChoiceIsOneUndoStepAndPreviewsLeaveNone)
{
    for (const InspectorChoice& c : inspectorChoices()) {
        SCOPED_TRACE(c.name);
        const DrawablePtr node = add(c, 0);
        ASSERT_NE(controlFor(c, node), nullptr);
        // The column builds its controls anew when the selection's drivers change (an undo may
        // do that): the control is looked up each time it is used.
        const auto control = [&] { return c.control(panel->column()); };
        const Pt start = node->position();
        dragBy(node, Pt(10, 5));
        // A later drag undone: something to redo.
        dragBy(node, Pt(30, 0));
        controller.undo();
        settle();
        ASSERT_TRUE(ptNear(node->position(), start + Pt(10, 5)));
        const Record before = record();
        ASSERT_EQ(before.redo, 1u);
        ASSERT_NE(control(), nullptr) << "the node stays selected";

        if (!dynamic_cast<AlignmentBar*>(control())) {
            ASSERT_NO_FATAL_FAILURE(hoverThenClose(control(), c.labels[1]));
            EXPECT_EQ(c.held(*node), 0) << "closed without a choice";
            EXPECT_EQ(record(), before) << "previews leave the document and the history as they were";
        }

        choose(control(), c.labels[1]);
        ASSERT_EQ(c.held(*node), 1);
        const Record chosen = record();
        if (c.recorded) {
            EXPECT_EQ(chosen.undo, before.undo + 1) << "the choice is one step";
            EXPECT_EQ(chosen.redo, 0u) << "and ends what could be redone";
            controller.undo();
            settle();
            EXPECT_EQ(record().document, before.document) << "undo gives back the value before, and only it";
            EXPECT_EQ(shown(control()), c.labels[0]);
            controller.redo();
            settle();
            EXPECT_EQ(record(), chosen) << "redo makes the choice again";
            EXPECT_EQ(shown(control()), c.labels[1]);
        } else {
            EXPECT_EQ(chosen.undo, before.undo) << "no step of its own";
            EXPECT_EQ(chosen.redo, before.redo);
            controller.undo();
            settle();
            EXPECT_TRUE(ptNear(node->position(), start)) << "undo takes back the drag before the choice";
            EXPECT_EQ(c.held(*node), 1) << "and leaves the choice";
            controller.redo();
            settle();
            EXPECT_EQ(record(), chosen) << "redo gives the drag again, with the choice";
        }
        ASSERT_TRUE(controller.removeDrawable(node));
        settle();
    }
}

} // namespace
} // namespace vandrel::test
