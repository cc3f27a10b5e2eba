// The editor's keys after a control of the screen had the keyboard, as a user meets them: a value
// typed and entered in a field, a choice from a list, a press or a drag on a panel's header all give
// the keyboard back to the drawing, whose shortcuts answer again; a field being typed into keeps its
// own editing keys; Escape closes a floating panel and goes no further; a question asked while the
// window waited hidden keeps the keyboard once it shows.
#include "draw/drawables/arrow_line_drawable.h"
#include "layout/layout_configuration.h"
#include "layout/views/layout_stack.h"
#include "presentation/screens/editor/editor_screen_fixture.h"
#include "presentation/screens/editor/inspector/appearance_driver_views.h"
#include "presentation/screens/editor/panels/base_layout_panel.h"
#include "presentation/screens/editor/tools/rectangle_tool_controller.h"
#include "presentation/screens/editor/tools/select_tool_controller.h"
#include "presentation/widgets/brush_preview.h"
#include "presentation/widgets/color_driver_field.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/painter_driver_field.h"
#include "presentation/widgets/window_scaffold.h"

#include "driver_view_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace vandrel::test {
namespace {

// How the keyboard last left a control before the key is pressed.
enum class Handing { enterInANumberField, enterInAColourChannel, choiceFromAList, headerPressed, headerDragged };
// The editor's shortcut pressed then.
enum class Shortcut { undo, redo, deleteSelection, selectAll, copy, paste };

class EditorKeysTest : public EditorScreenTest {
protected:
    // Tall enough that the inspector shows an arrow's lists without scrolling.
    EditorKeysTest() { open(QSize(1200, 1100)); }

    // A record holding a rectangle and an arrow, the arrow selected.
    void drawArrowAndRectangle()
    {
        presenter().onHistoryItemPressed(record(1, 400, 300));
        settle();
        addRectangle();
        arrow = Drawable::make<ArrowLineDrawable>();
        draw().addDrawable(arrow);
        draw().commitStep();
        draw().selectDrawable(arrow, true);
        draw().commitStep();
        settle();
    }

    QWidget* toolOptions() const { return view().layoutStack().panel(LayoutPanelIds::toolOptions); }
    // The inspector's first number field that takes typing (the arrow's position).
    DriverFieldBase* numberField() const
    {
        for (DriverFieldBase* field : descendants<DriverFieldBase>(toolOptions()))
            if (field->isVisible() && field->acceptsInput())
                return field;
        return nullptr;
    }
    // The arrow's stroke colour's first channel.
    ColorChannelBox* colourChannel() const
    {
        for (ColorChannelBox* box : descendants<ColorChannelBox>(toolOptions()))
            if (box->isVisible() && box->isEnabled())
                return box;
        return nullptr;
    }
    // The list of the arrow's start.
    DropDownFieldBase* startList() const
    {
        const auto views = descendants<LineEndDriverView>(toolOptions());
        return views.empty() ? nullptr : views.front()->list();
    }
    BaseLayoutPanel* layersPanel() const
    {
        return dynamic_cast<BaseLayoutPanel*>(view().layoutStack().panel(LayoutPanelIds::layers));
    }

    // Keys from the keyboard: to whatever has the window's keyboard.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(harness->window()->windowHandle(), static_cast<Qt::Key>(key), modifiers);
        settle();
    }
    void type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
    static std::string focusName()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->metaObject()->className() : "nothing";
    }
    // A click into the number field: it has the keyboard, nothing typed yet.
    void focusNumberField()
    {
        DriverFieldBase* field = numberField();
        ASSERT_NE(field, nullptr);
        mouse.click(field->lineEdit(), field->lineEdit()->rect().center());
        settle();
        ASSERT_EQ(QApplication::focusWidget(), field->lineEdit());
    }
    // Pressed on the layers panel's header and let go there, or dragged to the middle of the canvas
    // (no place to drop a panel) and let go: either way the layout stays as it was.
    void pressLayersHeader(bool dragging)
    {
        BaseLayoutPanel* panel = layersPanel();
        ASSERT_NE(panel, nullptr);
        QWidget* window = harness->window();
        const QPoint header = panel->mapTo(window, panel->titleStripRect().center());
        QWidget& canvas = view().focusNode();
        const QPoint middle = canvas.mapTo(window, canvas.rect().center());
        const std::string layout = state().layoutConfiguration->toJsonText();
        mouse.press(window, header);
        QPoint end = header;
        if (dragging) {
            for (int step = 1; step <= 8; ++step)
                mouse.move(window, header + (middle - header) * step / 8);
            ASSERT_TRUE(view().layoutStack().isDraggingPanel());
            end = middle;
        }
        mouse.release(window, end);
        settle();
        ASSERT_EQ(state().layoutConfiguration->toJsonText(), layout) << "the layout is unchanged";
    }

    void hand(Handing handing)
    {
        switch (handing) {
        case Handing::enterInANumberField: {
            ASSERT_NO_FATAL_FAILURE(focusNumberField());
            press(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("37"));
            press(Qt::Key_Return);
            ASSERT_EQ(arrow->position().x(), 37.0) << "the typed value is in";
            break;
        }
        case Handing::enterInAColourChannel: {
            ColorChannelBox* box = colourChannel();
            ASSERT_NE(box, nullptr);
            mouse.click(box, box->rect().center()); // a tap gives it the keyboard, its text selected
            settle();
            ASSERT_EQ(QApplication::focusWidget(), box);
            type(QStringLiteral("90"));
            press(Qt::Key_Return);
            ASSERT_EQ(box->text(), QStringLiteral("90")) << "the typed value is in";
            break;
        }
        case Handing::choiceFromAList:
            ASSERT_NO_FATAL_FAILURE(focusNumberField());
            ASSERT_NE(startList(), nullptr);
            ASSERT_NO_FATAL_FAILURE(chooseRow(mouse, startList(), QStringLiteral("Diamond")));
            ASSERT_EQ(faceText(startList()), QStringLiteral("Diamond")) << "the choice is in";
            break;
        case Handing::headerPressed:
        case Handing::headerDragged:
            ASSERT_NO_FATAL_FAILURE(focusNumberField());
            ASSERT_NO_FATAL_FAILURE(pressLayersHeader(handing == Handing::headerDragged));
            break;
        }
    }

    std::size_t undoSteps() { return draw().drawableController().undoList().peek().size(); }
    std::size_t redoSteps() { return draw().drawableController().redoList().peek().size(); }

    DrawablePtr arrow;
    RealMouse mouse;
};

class EditorKeysAfterAControl : public EditorKeysTest,
                                public ::testing::WithParamInterface<std::tuple<Handing, Shortcut>> {};

TEST_P(EditorKeysAfterAControl, TheShortcutActsOnTheDrawing)
{
    const auto [handing, shortcut] = GetParam();
    drawArrowAndRectangle();
    ASSERT_NO_FATAL_FAILURE(hand(handing));
    const std::size_t nodes = root().childrenObs().peek().size();
    ASSERT_EQ(nodes, 2u);
    SCOPED_TRACE("the keyboard is with " + focusName());

    switch (shortcut) {
    case Shortcut::undo: {
        const std::size_t redo = redoSteps();
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(redoSteps(), redo + 1) << "Ctrl+Z takes a step back";
        break;
    }
    case Shortcut::redo: {
        presenter().undo(); // the canvas bar's button
        settle();
        const std::size_t redo = redoSteps();
        ASSERT_GT(redo, 0u);
        press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(redoSteps(), redo - 1) << "Ctrl+Y gives the step again";
        break;
    }
    case Shortcut::deleteSelection:
        press(Qt::Key_Delete);
        EXPECT_EQ(root().childrenObs().peek().size(), nodes - 1) << "Delete removes the selected arrow";
        break;
    case Shortcut::selectAll:
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(draw().getSelectedDrawables().size(), nodes) << "Ctrl+A selects every node";
        break;
    case Shortcut::copy: {
        const int writes = fake->clip.writes;
        press(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(fake->clip.writes, writes + 1) << "Ctrl+C copies";
        EXPECT_TRUE(presenter().copiedDrawables() && *presenter().copiedDrawables() == DrawableList{arrow});
        break;
    }
    case Shortcut::paste: {
        auto data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("pasted"));
        fake->clip.offer(std::move(data));
        press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(waitFor([&] { return root().childrenObs().peek().size() == nodes + 1; })) << "Ctrl+V pastes";
        break;
    }
    }
}

std::string handingName(Handing handing)
{
    switch (handing) {
    case Handing::enterInANumberField: return "EnterInANumberField";
    case Handing::enterInAColourChannel: return "EnterInAColourChannel";
    case Handing::choiceFromAList: return "ChoiceFromAList";
    case Handing::headerPressed: return "HeaderPressed";
    case Handing::headerDragged: return "HeaderDragged";
    }
    return {};
}

std::string shortcutName(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::undo: return "Undo";
    case Shortcut::redo: return "Redo";
    case Shortcut::deleteSelection: return "Delete";
    case Shortcut::selectAll: return "SelectAll";
    case Shortcut::copy: return "Copy";
    case Shortcut::paste: return "Paste";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorKeysAfterAControl,
    ::testing::Combine(::testing::Values(Handing::enterInANumberField, Handing::enterInAColourChannel,
                                         Handing::choiceFromAList, Handing::headerPressed, Handing::headerDragged),
                       ::testing::Values(Shortcut::undo, Shortcut::redo, Shortcut::deleteSelection, Shortcut::selectAll,
                                         Shortcut::copy, Shortcut::paste)),
    [](const auto& info) {
        return handingName(std::get<0>(info.param)) + "Then" + shortcutName(std::get<1>(info.param));
    });

// While a text is being typed into a field, Ctrl+Z, Ctrl+A and Delete edit the text and leave the
// drawing alone; a text the field refuses on Enter stays, and so does the keyboard.
TEST_F(EditorKeysTest, AFieldBeingTypedIntoKeepsItsOwnEditingKeys)
{
    drawArrowAndRectangle();
    ASSERT_NO_FATAL_FAILURE(focusNumberField());
    QLineEdit* edit = numberField()->lineEdit();
    const QString shown = edit->text();
    const std::size_t undo = undoSteps();
    const std::string drawing = draw().toJson().value_or("");

    press(Qt::Key_End);
    type(QStringLiteral("5"));
    ASSERT_EQ(edit->text(), shown + "5");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), shown) << "Ctrl+Z takes back the typing";
    type(QStringLiteral("5"));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), shown + "5") << "Ctrl+A selects the field's text";
    press(Qt::Key_Delete);
    EXPECT_TRUE(edit->text().isEmpty()) << "Delete removes the selected text";
    type(QStringLiteral("abc"));
    press(Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("abc")) << "a refused text stays for mending";
    EXPECT_EQ(QApplication::focusWidget(), edit) << "and the field keeps the keyboard";

    EXPECT_EQ(undoSteps(), undo);
    EXPECT_EQ(draw().toJson().value_or(""), drawing) << "the drawing is untouched";
    EXPECT_EQ(draw().getSelectedDrawables(), DrawableList{arrow});
}

// On a busy machine the window may be shown and given the keyboard before its screens are put into
// it: the window's own frame holds the keyboard then, and answers no key. The editor built into it
// takes the keyboard, so its keys answer without a click on the canvas first.
TEST_F(EditorKeysTest, AWindowWithTheKeyboardBeforeTheEditorIsBuiltGivesItToTheCanvas)
{
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(0, 0, 0, 0);
    frame.resize(1200, 1100);
    frame.show();
    frame.activateWindow();
    frame.setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == &frame; }));

    open(QSize(1200, 1100), ScreenHarness::Start::hidden);
    // The frame goes before the harness that owns the window's content.
    const auto takeBack = qScopeGuard([this] { harness->window()->setParent(nullptr); });
    column->addWidget(harness->window());
    harness->window()->show();
    settle();
    ASSERT_EQ(descendants<EditorScreenView>(&frame).size(), 1u);
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == &view().focusNode(); }))
        << "the keyboard is with " << focusName();

    presenter().onHistoryItemPressed(record(1, 400, 300));
    settle();
    addRectangle();
    ASSERT_EQ(root().childrenObs().peek().size(), 1u);
    QTest::keyClick(frame.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(redoSteps(), 1u) << "Ctrl+Z takes the rectangle back";
    EXPECT_TRUE(root().childrenObs().peek().empty());
}

// Escape closes the Fill panel opened from the rectangle tool's options, as a press elsewhere does,
// and goes no further: the tool stays chosen. The next Escape returns to selecting.
TEST_F(EditorKeysTest, EscapeClosesTheFillPanelAndGoesNoFurther)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    settle();
    presenter().onToolSelected(*state().tools.rectangle());
    settle();
    const auto activeTool = [&]() -> ToolController* {
        const std::optional<ModeTool>& active = state().tools.activeTool().peek();
        return active ? active->controller : nullptr;
    };
    ASSERT_EQ(activeTool(), state().tools.rectangle().get());
    harness->window()->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == &view().focusNode(); })) << focusName();

    const std::vector<PainterDriverField*> painters = descendants<PainterDriverField>(toolOptions());
    ASSERT_FALSE(painters.empty());
    BrushPreview* fill = painters.front()->preview();
    ASSERT_NE(fill, nullptr);
    mouse.click(fill, fill->rect().center());
    settle();
    ASSERT_EQ(view().scaffold().floatingPanels().size(), 1u) << "the Fill panel";

    press(Qt::Key_Escape);
    EXPECT_TRUE(view().scaffold().floatingPanels().empty()) << "Escape closes it";
    EXPECT_EQ(activeTool(), state().tools.rectangle().get()) << "the Escape goes no further";
    press(Qt::Key_Escape);
    EXPECT_EQ(activeTool(), state().tools.select().get());
}

// An update found while the window waits hidden is asked about at once; the editor, built when the
// window first shows under the question, leaves the keyboard with it: Tab goes between its two
// buttons, Escape answers Later, and the keyboard comes back to the drawing.
TEST_F(EditorKeysTest, AQuestionAskedWhileTheWindowWaitsHiddenHasTheKeyboardWhenItShows)
{
    open(QSize(1200, 1100), ScreenHarness::Start::hidden);
    UpdateInfo info;
    info.shortVersionString = QStringLiteral("2.4.1");
    info.downloadUrl = QStringLiteral("https://example.org/vandrel-2.4.1.tar.gz");
    fake->updateInfo.setValue(info);
    settle();
    ASSERT_EQ(harness->pageNames().back(), pages::dialog);
    QWidget* question = harness->top();

    harness->window()->show();
    harness->window()->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() != nullptr; }));
    settle();
    const auto inQuestion = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == question || question->isAncestorOf(focus));
    };
    EXPECT_TRUE(inQuestion()) << "the keyboard is with " << focusName();

    std::vector<QWidget*> visited;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
        EXPECT_TRUE(inQuestion()) << "Tab " << press + 1 << " took the keyboard to " << focusName();
    }
    EXPECT_NE(visited[0], visited[1]);
    EXPECT_EQ(visited[0], visited[2]) << "two buttons, round again";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(harness->pageNames(), std::vector<QString>{pages::editor});
    EXPECT_TRUE(harness->links().launched.isEmpty()) << "Escape answers Later";
    EXPECT_EQ(QApplication::focusWidget(), &view().focusNode()) << "the keyboard is with " << focusName();
}

} // namespace
} // namespace vandrel::test
