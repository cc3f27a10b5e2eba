// Drawing in the editor as a user does: tools picked on the toolbar, the canvas driven by the mouse
// and the keyboard, the inspector read as it shows.
#include "draw/drawables/measure_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/modes/draw_mode_text.h"
#include "draw/shaders/transparency_shader.h"
#include "draw/views/canvas_renderer.h"
#include "draw/views/draw_canvas_widget.h"
#include "draw/views/draw_decoration.h"
#include "draw/views/grid_decoration.h"
#include "draw/views/ruler_painter.h"
#include "entities/locale.h"
#include "layout/views/layout_stack.h"
#include "presentation/common/app_theme.h"
#include "presentation/screens/editor/panels/canvas_panel.h"
#include "presentation/screens/editor/editor_screen_fixture.h"
#include "presentation/screens/editor/inspector/drivers_column.h"
#include "presentation/screens/editor/inspector/layout_driver_views.h"
#include "presentation/screens/editor/inspector/number_driver_views.h"
#include "presentation/screens/editor/panels/toolbar_panel.h"
#include "presentation/screens/editor/tools/crop_apply_part.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/driver_field.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <optional>
#include <string>
#include <vector>

namespace vandrel::test {
namespace {

constexpr QRgb kShot = 0xFF2A7F62;

class EditorDrawing : public EditorScreenTest {
protected:
    // Opens a record of a 400 x 300 screenshot in one colour and waits until its page shows it.
    void openScreenshot()
    {
        QImage shot(400, 300, QImage::Format_RGB32);
        shot.fill(kShot);
        ScreenshotItem::Fields f;
        f.id = 7;
        f.filePath = QDir(fake->temp.path()).filePath(QStringLiteral("shot.png"));
        ASSERT_TRUE(shot.save(f.filePath));
        f.width = 400;
        f.height = 300;
        presenter().onHistoryItemPressed(std::make_shared<ScreenshotItem>(f));
        settle();
        ASSERT_TRUE(waitFor([&] {
            const auto painter = root().decoration()->fillPainter();
            const auto brush = std::dynamic_pointer_cast<ImageBrush>(painter ? painter->brush() : nullptr);
            return brush && brush->croppedImage();
        }));
    }

    DrawCanvasWidget& canvas() const { return static_cast<DrawCanvasWidget&>(view().focusNode()); }
    // The canvas point that shows a point of the page.
    QPoint at(Pt scene) const { return draw().viewer().sceneToWorld(scene).toPoint(); }
    Pt sceneAt(QPoint point) const { return draw().viewer().worldToScene(QPointF(point)); }
    // The middle of the document pixel that holds a page point: nothing of the grid shows there.
    static Pt offGrid(Pt scene) { return Pt(std::floor(scene.x()) + 0.5, std::floor(scene.y()) + 0.5); }

    void pickTool(std::size_t index)
    {
        auto* toolbar = dynamic_cast<ToolbarPanel*>(view().layoutStack().panel(LayoutPanelIds::toolbar));
        ASSERT_NE(toolbar, nullptr);
        mouse.click(toolbar->buttons().at(index), toolbar->buttons().at(index)->rect().center());
        settle();
    }
    // Wheel notches toward the user over a canvas point: the view zooms out about it.
    void zoomOut(QPoint over, int notches)
    {
        for (int k = 0; k < notches; ++k)
            wheel(over, -120);
        ASSERT_TRUE(waitFor([&] { return draw().viewer().isAtRest(); }));
        settle();
    }
    // Wheel notches away from the user over a canvas point until the view zooms in to at least `zoom`.
    void zoomInTo(QPoint over, double zoom)
    {
        for (int k = 0; k < 100 && draw().viewer().targetZoom() < zoom; ++k)
            wheel(over, 120);
        ASSERT_TRUE(waitFor([&] { return draw().viewer().isAtRest(); }));
        settle();
        ASSERT_GE(draw().viewer().zoom(), zoom * 0.999);
    }
    void wheel(QPoint over, int angle)
    {
        QWheelEvent event(QPointF(over), canvas().mapToGlobal(QPointF(over)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas(), &event);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse.press(&canvas(), from, 1000);
        for (int step = 1; step <= 8; ++step)
            mouse.move(&canvas(), from + (to - from) * step / 8, 20);
        mouse.release(&canvas(), to, 20);
        settle();
    }
    // The text tool: a click on the page, then the characters typed.
    std::shared_ptr<TextDrawable> writeText(Pt where, const QString& characters)
    {
        pickTool(kText);
        mouse.click(&canvas(), at(where));
        settle();
        type(characters);
        const DrawableList& nodes = root().children().peek();
        return nodes.empty() ? nullptr : std::dynamic_pointer_cast<TextDrawable>(nodes.back());
    }

    // Keys go where the window's focus is, as from the keyboard.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : harness->window(), static_cast<Qt::Key>(key), modifiers);
        settle();
    }
    void type(const QString& characters)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus ? focus : harness->window(), characters);
        settle();
    }

    QWidget* toolOptions() const { return view().layoutStack().panel(LayoutPanelIds::toolOptions); }

    // The pixels of the grid's colour over the screenshot's part in sight, a pixel inside its edges.
    int gridPixelsOverTheScreenshot(const QImage& shown, const DrawTheme& theme) const
    {
        const QRect picture = QRect(at(Pt(0, 0)), at(Pt(400, 300)) - QPoint(1, 1)).adjusted(2, 2, -2, -2) & shown.rect();
        EXPECT_FALSE(picture.isEmpty());
        int lines = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x)
                lines += near(shown.pixel(x, y), theme.gridColor.toQColor().rgb());
        return lines;
    }

    // The toolbar's order.
    static constexpr std::size_t kText = 1;
    static constexpr std::size_t kMeasure = 2;
    static constexpr std::size_t kCrop = 3;
    static constexpr std::size_t kEllipse = 8;
    static constexpr std::size_t kRectangle = 9;

    RealMouse mouse;
};

// The size the inspector shows is the one the node reports: a text without a stored size reports
// the size of its laid-out characters, and the view follows them as they are typed.
TEST_F(EditorDrawing, TheInspectorShowsTheSizeATextReports)
{
    openScreenshot();
    const auto text = writeText(Pt(40, 40), QStringLiteral("Hello"));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->text().text(), QStringLiteral("Hello"));
    const QSizeF reported = text->size();
    ASSERT_GT(reported.width(), 0.0);
    ASSERT_GT(reported.height(), 0.0);

    const auto shown = [&] {
        std::vector<double> numbers;
        for (SizeDriverView* view : descendants<SizeDriverView>(toolOptions()))
            if (view->isVisibleTo(toolOptions()))
                for (DriverFieldBase* field : descendants<DriverFieldBase>(view))
                    numbers.push_back(field->lineEdit()->text().toDouble());
        return numbers;
    };
    const auto showsReported = [&](const char* when) {
        const std::vector<double> numbers = shown();
        ASSERT_EQ(numbers.size(), 2u) << when << ": one size view, width and height";
        EXPECT_NEAR(numbers[0], text->size().width(), 0.01) << when;
        EXPECT_NEAR(numbers[1], text->size().height(), 0.01) << when;
    };
    showsReported("while typing");
    type(QStringLiteral(" world"));
    EXPECT_GT(text->size().width(), reported.width());
    showsReported("after more characters");
    press(Qt::Key_Escape);
    showsReported("selected");
}

// The panels take no keyboard: after a press on the toolbar the editing keys still reach the canvas.
TEST_F(EditorDrawing, KeysReachTheCanvasAfterAPressOnTheToolbar)
{
    openScreenshot();
    pickTool(kCrop);
    ASSERT_NE(std::dynamic_pointer_cast<DrawModeImage>(draw().drawModeObs().peek()), nullptr);
    press(Qt::Key_Escape);
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(draw().drawModeObs().peek()), nullptr);
}

// A dialog of the window opened while a text is being edited, and what happens while it is open.
struct DialogOverAText {
    const char* name;
    // The buttons of the dialog; the last one closes it.
    std::vector<QString> buttons;
    // A language chosen while it is open: the window's content is built again in it.
    std::optional<Locale> language;
};

class EditorTypingAcrossADialog : public EditorDrawing, public ::testing::WithParamInterface<DialogOverAText> {};

// Once the dialog closes, the keys go on into the text, the caret where they left it, and a press on
// the canvas ends the editing as it does without a dialog.
TEST_P(EditorTypingAcrossADialog, TheTypingGoesOnInTheTextOnceTheDialogCloses)
{
    openScreenshot();
    const auto text = writeText(Pt(40, 40), QStringLiteral("abc"));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->text().text(), QStringLiteral("abc"));

    DialogScreenInput<bool> input;
    input.title = QStringLiteral("Title");
    input.message = QStringLiteral("Message");
    for (const QString& label : GetParam().buttons)
        input.buttons.push_back({label, false, std::nullopt});
    QCoro::Task<std::optional<bool>> asking = harness->router().navigateToDialog(std::move(input));
    settle();
    ASSERT_EQ(harness->pageNames().back(), pages::dialog);
    ASSERT_NE(QApplication::focusWidget(), &canvas()) << "the dialog has the keyboard";
    if (GetParam().language) {
        harness->setLanguage(*GetParam().language);
        ASSERT_TRUE(std::dynamic_pointer_cast<DrawModeText>(draw().drawModeObs().peek())) << "still editing";
    }
    const std::vector<AppButton*> buttons = descendants<AppButton>(harness->top());
    ASSERT_EQ(buttons.size(), GetParam().buttons.size());
    mouse.click(buttons.back(), buttons.back()->rect().center());
    settle();
    ASSERT_EQ(harness->pageNames(), std::vector<QString>{pages::editor});

    type(QStringLiteral("def"));
    EXPECT_EQ(text->text().text(), QStringLiteral("abcdef"));
    const auto editing = std::dynamic_pointer_cast<DrawModeText>(draw().drawModeObs().peek());
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(editing->cursorPosition(), 6);
    mouse.click(&canvas(), at(Pt(300, 250)));
    settle();
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(draw().drawModeObs().peek()), nullptr);
    EXPECT_EQ(root().children().peek(), DrawableList{text});
    EXPECT_EQ(text->text().text(), QStringLiteral("abcdef"));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EditorTypingAcrossADialog,
    ::testing::Values(DialogOverAText{"AMessage", {QStringLiteral("Close")}, std::nullopt},
                      DialogOverAText{"AQuestionWhileTheLanguageChanges",
                                      {QStringLiteral("Delete"), QStringLiteral("Cancel")}, Locale{"ru", std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

// Apply is one undo step: one Ctrl+Z gives back the document as it was before Apply, the drawables
// drawn earlier included; the page outside the image shows what lies under the page.
TEST_F(EditorDrawing, ACropOffTheImageIsOneStepThatUndoRestoresWhole)
{
    openScreenshot();
    ASSERT_NE(writeText(Pt(40, 40), QStringLiteral("Note")), nullptr);
    press(Qt::Key_Escape);
    pickTool(kMeasure);
    drag(at(Pt(60, 150)), at(Pt(260, 150)));
    ASSERT_EQ(root().children().peek().size(), 2u);
    ASSERT_NE(std::dynamic_pointer_cast<MeasureDrawable>(root().children().peek().back()), nullptr);

    pickTool(kCrop);
    ASSERT_NE(std::dynamic_pointer_cast<DrawModeImage>(draw().drawModeObs().peek()), nullptr);
    zoomOut(at(Pt(0, 0)), 5);
    // The bottom-right corner of the crop dragged near the canvas's own corner, well off the image.
    const QPoint corner = at(Pt(400, 300));
    const QPoint off(canvas().width() - 12, canvas().height() - 12);
    const Pt target = sceneAt(off);
    ASSERT_GT(target.x(), 440.0);
    ASSERT_GT(target.y(), 330.0);
    drag(corner, off);
    const std::optional<std::string> beforeApply = draw().toJson();
    ASSERT_TRUE(beforeApply.has_value());

    auto parts = descendants<CropApplyPart>(toolOptions());
    ASSERT_EQ(parts.size(), 1u);
    AppButton* apply = parts.front()->applyButton();
    ASSERT_TRUE(apply->isEnabled());
    mouse.click(apply, apply->rect().center());
    settle();
    EXPECT_NEAR(root().size().width(), target.x(), 2.0) << "the page takes the crop's size";
    EXPECT_NEAR(root().size().height(), target.y(), 2.0);

    // Inside the page but right of the image: the page's checkerboard, as where nothing is drawn.
    canvas().renderer().renderAll();
    const QImage shown = grabImage(&canvas());
    // Its cells are 8 pixels wide: 9 pixels in a row always hold both of its colours.
    const QPoint beside = at(Pt((400.0 + target.x()) / 2.0, 150.0));
    int light = 0, dark = 0;
    for (int x = beside.x() - 4; x <= beside.x() + 4; ++x) {
        light += near(shown.pixel(x, beside.y()), TransparencyShader::kLight);
        dark += near(shown.pixel(x, beside.y()), TransparencyShader::kDark);
    }
    EXPECT_GT(light, 0) << std::hex << shown.pixel(beside);
    EXPECT_GT(dark, 0) << std::hex << shown.pixel(beside);
    EXPECT_TRUE(near(shown.pixel(at(offGrid(Pt(200, 100)))), kShot)) << "the image itself";

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(draw().toJson() == beforeApply) << "one Ctrl+Z gives back the document before Apply";
    EXPECT_EQ(root().children().peek().size(), 2u);
}

// Undo reads the page back into its background and decoration: the inspector's page fields edit
// the live page at once, and keep showing after a new theme and a click on the empty canvas.
TEST_F(EditorDrawing, ThePageFieldsEditTheLivePageAfterACropIsUndone)
{
    openScreenshot();
    pickTool(kCrop);
    drag(at(Pt(400, 300)), at(Pt(300, 220)));
    auto parts = descendants<CropApplyPart>(toolOptions());
    ASSERT_EQ(parts.size(), 1u);
    mouse.click(parts.front()->applyButton(), parts.front()->applyButton()->rect().center());
    settle();
    ASSERT_NEAR(root().size().width(), 300.0, 2.0);
    const RectangleShapeDrawable* cropped = root().background().get();
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NEAR(root().size().width(), 400.0, 0.01);
    ASSERT_EQ(root().background().get(), cropped) << "the page keeps its background";

    const auto shownSections = [&] {
        QStringList titles;
        for (DriversColumn* column : descendants<DriversColumn>(toolOptions()))
            for (DriverSectionPart* part : column->visibleSections())
                titles << part->title()->text();
        return titles.join(QStringLiteral(", ")).toStdString();
    };
    // Types a corner radius into the Background section's field; what the live page's background has then.
    const auto typeBackgroundRadius = [&](const QString& text) {
        std::vector<DriverFieldBase*> boxes;
        for (auto* view : descendants<BackgroundBorderRadiusDriverView>(toolOptions()))
            if (view->isVisibleTo(toolOptions()))
                for (DriverFieldBase* box : descendants<DriverFieldBase>(view))
                    boxes.push_back(box);
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.size() != 1u)
            return -1.0;
        boxes.front()->lineEdit()->setText(text);
        QTest::keyClick(boxes.front()->lineEdit(), Qt::Key_Return);
        settle();
        return root().background()->borderRadius();
    };
    EXPECT_EQ(shownSections(), "Layout, Background, Appearance") << "after the undo";
    EXPECT_EQ(typeBackgroundRadius(QStringLiteral("9")), 9.0) << "after the undo";

    harness->setTheme(AppThemeType::dark);
    settle();
    const QPoint empty(6, 6);
    ASSERT_FALSE(root().bounds().contains(sceneAt(empty).toOffset())) << "off the page";
    mouse.click(&canvas(), empty);
    settle();
    EXPECT_EQ(shownSections(), "Layout, Background, Appearance") << "after the theme and the click";
    EXPECT_EQ(typeBackgroundRadius(QStringLiteral("4")), 4.0) << "after the theme and the click";
}

// The canvas sits between its rulers; the rulers' ticks follow the view, the pointer shows on both
// rulers, and a new theme repaints all of it. The screenshot shows whole as it opens; zoomed in until
// its pixels are large, the grid outlines each of them over it.
TEST_F(EditorDrawing, TheCanvasShowsRulersAndAGridThatFollowTheViewAndTheTheme)
{
    openScreenshot();
    for (const AppThemeType type : {AppThemeType::light, AppThemeType::dark}) {
        SCOPED_TRACE(type == AppThemeType::light ? "light" : "dark");
        harness->setTheme(type);
        const DrawTheme& theme = (type == AppThemeType::light ? AppTheme::light() : AppTheme::dark())->drawTheme;
        const int t = qRound(theme.rulerTheme.thickness);
        ASSERT_EQ(t, 26);
        DrawDecoration& decoration = view().canvasPanel().decoration();
        ASSERT_EQ(canvas().parentWidget(), &decoration);
        EXPECT_EQ(canvas().geometry(), QRect(t, t, decoration.width() - t, decoration.height() - t));
        EXPECT_EQ(decoration.horizontalRuler()->geometry(), QRect(t, 0, decoration.width() - t, t));
        EXPECT_EQ(decoration.verticalRuler()->geometry(), QRect(0, t, t, decoration.height() - t));
        EXPECT_TRUE(near(grabImage(&decoration).pixel(3, 3), theme.rulerTheme.backgroundColor.toQColor().rgb()))
            << "the corner";

        // Three times: as opened, after the view zoomed out about a point, and zoomed in about it
        // until one pixel of the screenshot is the grid's smallest size on the screen.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            if (round == 1)
                zoomOut(at(Pt(100, 100)), 2);
            if (round == 2)
                zoomInTo(at(Pt(100, 100)), GridDecoration::kMinimumZoom);
            canvas().renderer().renderAll();
            const QImage shown = grabImage(&canvas());
            const int lines = gridPixelsOverTheScreenshot(shown, theme);
            if (round < 2) {
                EXPECT_EQ(lines, 0) << "no grid hides a row or a column of the screenshot";
            } else {
                // The left edge of the document pixel at (100, 100), and its middle.
                const QPoint middle = at(Pt(100.5, 100.5));
                const int column = at(Pt(100, 100)).x();
                EXPECT_TRUE(near(shown.pixel(column, middle.y()), theme.gridColor.toQColor().rgb()))
                    << std::hex << shown.pixel(column, middle.y()) << " at " << std::dec << column;
                EXPECT_TRUE(near(shown.pixel(middle), kShot)) << "inside the pixel";
                EXPECT_GT(lines, 0);
                EXPECT_LE(lines, shown.width() * shown.height() / 3) << "most of the screenshot shows";

                // The page copied now is the screenshot alone: the grid belongs to the view.
                press(Qt::Key_C, Qt::ControlModifier);
                ASSERT_TRUE(waitFor([&] {
                    return fake->clip.written && fake->clip.written->hasFormat(QStringLiteral("image/png"));
                })) << "the copied page is encoded off the window's thread";
                const QImage copied = QImage::fromData(fake->clip.written->data(QStringLiteral("image/png")));
                ASSERT_EQ(copied.size(), QSize(400, 300));
                int other = 0;
                for (int y = 0; y < copied.height(); ++y)
                    for (int x = 0; x < copied.width(); ++x)
                        other += !near(copied.pixel(x, y), kShot);
                EXPECT_EQ(other, 0);
            }

            // The ruler's first tick in sight lies over the canvas's column of its document x.
            const QImage ruler = grabImage(decoration.horizontalRuler());
            const double interval = RulerPainter::calculateInterval(draw().viewer().zoom());
            const double tickX = std::ceil(sceneAt(QPoint(20, 0)).x() / interval) * interval;
            const int tick = static_cast<int>(std::round(draw().viewer().sceneToWorld(Pt(tickX, 0)).x()));
            const QRgb background = theme.rulerTheme.backgroundColor.toQColor().rgb();
            EXPECT_FALSE(near(ruler.pixel(tick, t - 3), background, 8)) << "the tick of " << tickX << " at " << tick;
            EXPECT_TRUE(near(ruler.pixel(tick + 3, t - 3), background, 8)) << "no tick beside it";
        }

        // The pointer over the canvas marks its place on both rulers, with the page fitted again.
        draw().zoomTo(draw().drawableController().root(), false);
        settle();
        const QPoint pointer = at(Pt(250, 200));
        mouse.move(&canvas(), pointer - QPoint(30, 30));
        mouse.move(&canvas(), pointer);
        settle();
        const QRgb background = theme.rulerTheme.backgroundColor.toQColor().rgb();
        const QImage top = grabImage(decoration.horizontalRuler());
        const QImage left = grabImage(decoration.verticalRuler());
        EXPECT_FALSE(near(top.pixel(pointer.x(), 1), background, 8)) << "the marker on the top ruler";
        EXPECT_TRUE(near(top.pixel(pointer.x() + 4, 1), background, 8));
        EXPECT_FALSE(near(left.pixel(1, pointer.y()), background, 8)) << "the marker on the left ruler";
        EXPECT_TRUE(near(left.pixel(1, pointer.y() - 2), background, 8));
        EXPECT_TRUE(near(left.pixel(1, pointer.y() + 4), background, 8));
    }
}

// --- editing keys pressed in the middle of a drag ---

enum class DragKind { move, resize, rotate, create };
// Redo has something to redo only after an undo; a cut removes as Delete does.
enum class MidDragKeys { undo, undoThenRedo, remove, paste };

// A drag over a rectangle drawn and moved before (a move inside it, a resize just outside its corner,
// a rotation farther out, or a new ellipse beside it), with editing keys pressed while the button is
// held. A key ends the drag first, as its own step, where it stands; the moves and the release that
// follow do nothing. So undoing everything steps back through each state the drawing had when a step
// ended, and redoing everything steps forward through the same states to where the last one left it.
class EditorMidDrag : public EditorDrawing, public ::testing::WithParamInterface<std::tuple<DragKind, MidDragKeys>> {
protected:
    std::string document() const { return draw().toJson().value_or(std::string()); }
    // The drawables, briefly, for the failure messages.
    std::string drawables() const
    {
        std::string text;
        for (const DrawablePtr& node : root().children().peek()) {
            const Pt corner = node->calculateGlobalMatrix().transformPoint(Pt());
            text += node->name().toStdString() + " at " + std::to_string(corner.x()) + ", " +
                    std::to_string(corner.y()) + " sized " + std::to_string(node->size().width()) + " x " +
                    std::to_string(node->size().height()) + " turned " + std::to_string(node->rotation()) + "; ";
        }
        return text;
    }
    void pressKeys(MidDragKeys keys, QPoint& pointer, QPoint step)
    {
        const auto pressThenMove = [&](int key, Qt::KeyboardModifiers modifiers) {
            press(key, modifiers);
            pointer += step;
            mouse.move(&canvas(), pointer, 20);
        };
        switch (keys) {
        case MidDragKeys::undo:
            pressThenMove(Qt::Key_Z, Qt::ControlModifier);
            break;
        case MidDragKeys::undoThenRedo:
            pressThenMove(Qt::Key_Z, Qt::ControlModifier);
            pressThenMove(Qt::Key_Y, Qt::ControlModifier);
            break;
        case MidDragKeys::remove:
            pressThenMove(Qt::Key_Delete, Qt::NoModifier);
            break;
        case MidDragKeys::paste:
            pressThenMove(Qt::Key_V, Qt::ControlModifier);
            break;
        }
    }
};

TEST_P(EditorMidDrag, AKeyEndsTheDragAsItsOwnStepAndUndoAllThenRedoAllGivesItsStateBack)
{
    const auto [kind, keys] = GetParam();
    openScreenshot();
    // The states at the end of each step, oldest first.
    std::vector<std::string> states{document()};
    pickTool(kRectangle);
    drag(at(Pt(60, 60)), at(Pt(160, 120)));
    states.push_back(document());
    press(Qt::Key_Escape);
    ASSERT_EQ(root().children().peek().size(), 1u);
    const DrawablePtr shape = root().children().peek().front();
    const auto middle = [&] {
        return at(shape->calculateGlobalMatrix().transformPoint(Pt(shape->size().width() / 2, shape->size().height() / 2)));
    };
    drag(middle(), middle() + QPoint(0, 50));
    states.push_back(document());
    ASSERT_EQ(draw().drawableController().undoList().peek().size(), 2u);
    ASSERT_TRUE(shape->isSelected());
    // What the paste rows paste.
    press(Qt::Key_C, Qt::ControlModifier);

    const QSizeF size = shape->size();
    const QPoint corner = at(shape->calculateGlobalMatrix().transformPoint(Pt(size.width(), size.height())));
    QPoint pointer;
    QPoint step(-6, 10);
    switch (kind) {
    case DragKind::move:
        pointer = middle();
        break;
    case DragKind::resize:
        pointer = corner + QPoint(4, 4);
        break;
    case DragKind::rotate:
        pointer = corner + QPoint(11, 11);
        break;
    case DragKind::create:
        pickTool(kEllipse);
        pointer = at(Pt(260, 60));
        step = QPoint(10, 6);
        break;
    }
    mouse.press(&canvas(), pointer, 1000);
    for (int k = 0; k < 4; ++k) {
        pointer += step;
        mouse.move(&canvas(), pointer, 20);
    }
    settle();
    // The press took the handle meant (or drew).
    ASSERT_EQ(shape->size() != size, kind == DragKind::resize) << drawables();
    ASSERT_EQ(shape->rotation() != 0.0, kind == DragKind::rotate) << drawables();
    ASSERT_EQ(root().children().peek().size(), kind == DragKind::create ? 2u : 1u) << drawables();
    const std::string ended = document();
    ASSERT_NE(ended, states.back()) << "the drag changed the drawing";
    const std::size_t before = root().children().peek().size();
    pressKeys(keys, pointer, step);
    mouse.release(&canvas(), pointer, 20);
    settle();

    // Where the history stands: the index of the state shown now.
    states.push_back(ended);
    std::size_t now = states.size() - 1;
    switch (keys) {
    case MidDragKeys::undo:
        --now;
        break;
    case MidDragKeys::undoThenRedo:
        break;
    case MidDragKeys::remove:
        EXPECT_EQ(root().children().peek().size(), before - 1) << drawables();
        states.push_back(document());
        ++now;
        break;
    case MidDragKeys::paste:
        EXPECT_EQ(root().children().peek().size(), before + 1) << drawables();
        states.push_back(document());
        ++now;
        break;
    }
    EXPECT_TRUE(document() == states[now]) << "after the release: " << drawables();

    for (std::size_t k = now; k-- > 0;) {
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(document() == states[k]) << "undone to state " << k << ": " << drawables();
    }
    EXPECT_FALSE(draw().canUndoObs().peek());
    for (std::size_t k = 1; k < states.size(); ++k) {
        press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(document() == states[k]) << "redone to state " << k << ": " << drawables();
    }
    EXPECT_FALSE(draw().canRedoObs().peek());
}

std::string midDragName(const ::testing::TestParamInfo<std::tuple<DragKind, MidDragKeys>>& info)
{
    static const char* const kinds[] = {"Move", "Resize", "Rotate", "Create"};
    static const char* const keys[] = {"Undo", "UndoThenRedo", "Delete", "Paste"};
    return std::string(kinds[static_cast<int>(std::get<0>(info.param))]) + keys[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Drags, EditorMidDrag,
    ::testing::Combine(::testing::Values(DragKind::move, DragKind::resize, DragKind::rotate, DragKind::create),
                       ::testing::Values(MidDragKeys::undo, MidDragKeys::undoThenRedo, MidDragKeys::remove,
                                         MidDragKeys::paste)),
    midDragName);

} // namespace
} // namespace vandrel::test
