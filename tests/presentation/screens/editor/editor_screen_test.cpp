/*
 * Runs the editor screen in a test window against a fake interactor. Records are opened through
 * the presenter, shapes are added to its draw controller, and the tests look at what reached the
 * fake (saves, reads, layouts, pictures) and at what the widgets then show. A save is a call kept
 * in the fake's list with its reply, so the usual order is: open a record, change the drawing, run
 * the save timer's handler or open another record, then complete or fail the reply and settle. The
 * large-drawing tests also hold reads, to examine the state between the press and the drawing. Two
 * tests do without the fixture: one needs a window that starts hidden, the other the interactor
 * itself and the thread pool.
 */
#include "core/async/run_in_pool.h"
#include "core/views/animated_switcher.h"
#include "data/database.h"
#include "draw/drawable_test_support.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_create.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/views/canvas_renderer.h"
#include "draw/views/draw_canvas_widget.h"
#include "layout/views/layout_stack.h"
#include "presentation/components/header_bar/header_bar_component.h"
#include "presentation/screens/dialog/dialog_screen.h"
#include "presentation/screens/editor/editor_body_box.h"
#include "presentation/screens/editor/editor_screen.h"
#include "presentation/screens/editor/editor_screen_fixture.h"
#include "presentation/screens/editor/editor_screen_interactor.h"
#include "presentation/screens/editor/editor_screen_view.h"
#include "presentation/screens/editor/inspector/drivers_column.h"
#include "presentation/screens/editor/layers/layers_list_view.h"
#include "presentation/screens/editor/panels/canvas_drop_region.h"
#include "presentation/screens/editor/panels/canvas_panel.h"
#include "presentation/screens/editor/panels/layers_panel.h"
#include "presentation/screens/editor/panels/tool_options_panel.h"
#include "support/await_task.h"
#include "support/logged_by.h"
#include "presentation/screens/editor/panels/toolbar_panel.h"
#include "presentation/screens/editor/tools/rectangle_tool_controller.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/painter_driver_field.h"
#include "presentation/widgets/test_configuration.h"
#include "presentation/widgets/window_header_bar.h"
#include "presentation/widgets/window_scaffold.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>
#include <future>
#include <regex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vandrel::test {
namespace {

TEST_F(EditorScreenTest, TheEditorRouteShowsTheFivePanelsWithTheCanvasOverTheScreensDrawing)
{
    LayoutStack& stack = view().layoutStack();
    // The ids come from the shared list, so a panel added there is checked here as well. A missing
    // panel ends the test at once, because the lines after the assertion dereference it.
    for (const char* id : LayoutPanelIds::all) {
        LayoutWidget* panel = stack.panel(id);
        ASSERT_NE(panel, nullptr) << id;
        EXPECT_TRUE(panel->isVisible()) << id;
        EXPECT_GT(panel->width(), 0) << id;
    }
    LayoutWidget* toolbar = stack.panel(LayoutPanelIds::toolbar);
    // The sampled pixel lies one in from the left edge and in the last row but one, so it shows
    // the panel's background and not its outermost edge.
    EXPECT_EQ(grabImage(toolbar).pixelColor(1, toolbar->height() - 2).rgb(), QColor(Qt::white).rgb())
        << "the toolbar is white in the light theme";
    auto* canvas = dynamic_cast<CanvasPanel*>(stack.panel(LayoutPanelIds::canvas));
    ASSERT_NE(canvas, nullptr);
    // Compared by address: the canvas has to paint the very controller the tests edit through
    // draw(). With a controller of its own, it would show none of the shapes added there.
    EXPECT_EQ(&canvas->canvas().controller(), &draw());
    EXPECT_TRUE(canvas->canvas().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &view().focusNode()) << "the canvas holds the focus from the start";
    EXPECT_NE(dynamic_cast<DrawModeSelect*>(&draw().mode()), nullptr) << "the editor starts selecting";
    // The label exists only while a save has failed, so its absence, not an empty text, is what
    // tells that nothing went wrong.
    EXPECT_FALSE(findNamed<QLabel>(harness->window(), "editorSaveError"));
}

TEST(EditorScreenStart, AWindowWaitingHiddenBuildsNoPanelsUntilItIsFirstShown)
{
    // The page builder keeps its own copy of the shared pointer, so the interactor lives as long
    // as the page that uses it.
    auto fake = std::make_shared<FakeEditorInteractor>();
    ScreenHarness harness(
        PageBuilders{{pages::editor, [fake](const PageRouteInfo&) { return std::make_unique<TestEditorScreen>(fake); }}},
        std::make_shared<TestConfiguration>(), QSize(1000, 700), ScreenHarness::Start::hidden);
    // The hidden window is put together as the program's is (its widgets polished), and the page
    // and its presenter are there, so the editor follows the library while it waits.
    harness.window()->ensurePolished();
    settle();
    auto views = descendants<EditorScreenView>(harness.window());
    ASSERT_EQ(views.size(), 1u);
    // The presenter is waited for before the checks for emptiness. Without this, finding no panels
    // could simply mean that the page had not been built yet.
    ASSERT_TRUE(waitFor([&] { return views.front()->presenterBase() != nullptr; }));
    EXPECT_TRUE(descendants<LayoutStack>(harness.window()).empty());
    EXPECT_TRUE(descendants<CanvasPanel>(harness.window()).empty());

    harness.window()->show();
    ASSERT_TRUE(waitFor([&] { return descendants<CanvasPanel>(harness.window()).size() == 1; }));
    // The canvas built late must attach to the controller in the presenter's state. With another
    // one, a record opened while the window was hidden would not show once the window appears.
    EXPECT_EQ(&views.front()->canvasPanel().canvas().controller(), views.front()->presenter().state->drawController.get());
    EXPECT_EQ(descendants<LayoutStack>(harness.window()).size(), 1u);
}

TEST_F(EditorScreenTest, ARecordWithoutADrawingOpensAsItsScreenshotAtItsPixelSize)
{
    presenter().onHistoryItemPressed(record(1, 1920, 1080));
    settle();
    // The record carries no drawing text, so the root takes the record's 1920 by 1080 as its size,
    // and the screenshot file becomes the image brush of the root's fill.
    EXPECT_EQ(root().size(), QSizeF(1920, 1080));
    auto brush = std::dynamic_pointer_cast<ImageBrush>(root().decoration()->fillPainter()->brush());
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->imagePath(), QStringLiteral("/shots/1.png"));
    EXPECT_EQ(state().currentScreenshot.peek()->id(), 1);
    EXPECT_TRUE(fake->saves.empty()) << "the first record opened has nothing before it to store";
    // Putting the screenshot on the canvas is no step of the history. Otherwise the first undo
    // would take the picture away from under the user.
    EXPECT_FALSE(draw().canUndoObs().peek());
}

TEST_F(EditorScreenTest, ARecordTheLibraryAddsOpensAndAClearedOneChangesNothing)
{
    // Here the record arrives through the library's observable instead of a press in the history;
    // both ways have to end in the same state.
    fake->lastScreenshot.setValue(record(3, 300, 200));
    settle();
    ASSERT_NE(state().currentScreenshot.peek(), nullptr);
    EXPECT_EQ(state().currentScreenshot.peek()->id(), 3);
    EXPECT_EQ(root().size(), QSizeF(300, 200));
    // A null value is a notice without a record. The presenter must neither use it as one nor
    // empty the canvas, so record 3 stays the current one.
    fake->lastScreenshot.setValue(nullptr);
    settle();
    EXPECT_EQ(state().currentScreenshot.peek()->id(), 3);
}

TEST_F(EditorScreenTest, RecordsWithoutAWidthOrAHeightAreNotOpened)
{
    // Three ways to have no usable page size: no width, no height, and a width that is present but
    // zero. No record was opened before, so the current screenshot has to stay null through the
    // whole loop.
    for (const ScreenshotItemPtr& item : {record(1, std::nullopt, 10), record(2, 10, std::nullopt), record(3, 0, 10)}) {
        presenter().onHistoryItemPressed(item);
        EXPECT_EQ(state().currentScreenshot.peek(), nullptr) << item->id();
    }
}

// The page's Fill panel, opened with nothing selected, closes when another drawing takes the
// canvas: another record, the same record opened again, or a capture the library adds.
TEST_F(EditorScreenTest, AFloatingPanelClosesWhenAnotherDrawingTakesTheCanvas)
{
    // The actions are kept as functions and run later, one per pass. The second one looks up the
    // current record when it is called: by then the first pass has opened record 2, so it is
    // record 2 that is opened over itself.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements{
        {"another record", [&] { presenter().onHistoryItemPressed(record(2, 640, 480)); }},
        {"the same record again", [&] { presenter().onHistoryItemPressed(state().currentScreenshot.peek()); }},
        {"a new capture", [&] { fake->lastScreenshot.setValue(record(3, 320, 200)); }},
    };
    presenter().onHistoryItemPressed(record(1, 400, 300));
    settle();
    for (const auto& [name, replace] : replacements) {
        // Looked up again in each pass, because the options follow the drawing on the canvas and
        // the fields of the pass before may be gone.
        const std::vector<PainterDriverField*> fields =
            descendants<PainterDriverField>(view().layoutStack().panel(LayoutPanelIds::toolOptions));
        ASSERT_FALSE(fields.empty()) << name;
        fields.front()->openBrushPanel();
        settle();
        // Exactly one panel has to be open before the drawing is replaced; otherwise the check for
        // none afterwards would pass without anything having been closed.
        ASSERT_EQ(view().scaffold().floatingPanels().size(), 1u) << name;
        replace();
        settle();
        EXPECT_TRUE(view().scaffold().floatingPanels().empty()) << name;
    }
}

TEST_F(EditorScreenTest, OpeningAnotherRecordStoresTheDrawingFirstAndOpensTheStoredOne)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    addRectangle();
    const std::optional<std::string> drawn = draw().toJson();
    ASSERT_TRUE(drawn);

    // Record 2 claims 800 by 600 but holds the drawing made on record 1, which is 400 by 300. The
    // root's size therefore tells which was opened: 400 by 300 can come only from the stored text.
    presenter().onHistoryItemPressed(record(2, 800, 600, drawn));
    settle();
    // The test never answers this save, and record 2 is open all the same: a drawing of this size
    // does not keep the next record waiting for its write to end.
    ASSERT_EQ(fake->saves.size(), 1u);
    EXPECT_EQ(fake->saves[0].item->id(), 1);
    EXPECT_EQ(fake->saves[0].data, drawn);
    EXPECT_EQ(root().size(), QSizeF(400, 300)) << "the stored drawing opens as it was, not the screenshot alone";
    EXPECT_EQ(root().childrenObs().peek().size(), 1u);
    EXPECT_FALSE(draw().canUndoObs().peek()) << "undo starts afresh with each record";
}

TEST_F(EditorScreenTest, EachRecordPutOnTheCanvasTellsThatTheLastOnesMemoryCanGoBack)
{
    // The text for the second case is made by drawing on a record of its own. That leaves record 9
    // on the canvas, so the first case already replaces another drawing.
    const std::optional<std::string> drawn = [&] {
        presenter().onHistoryItemPressed(record(9, 400, 300));
        addRectangle();
        return draw().toJson();
    }();
    ASSERT_TRUE(drawn);
    struct Case {
        const char* what;
        ScreenshotItemPtr item;
        int told;
    };
    const Case cases[] = {
        {"the screenshot alone", record(1, 1920, 1080), 1},
        {"a stored drawing", record(2, 400, 300, drawn), 1},
        {"an unreadable drawing, as the screenshot", record(3, 640, 480, std::string("{not a drawing")), 1},
        {"no width: not opened", record(4, std::nullopt, 10), 0},
    };
    for (const Case& c : cases) {
        // Set back before each press, so that the number compared below belongs to this record
        // alone.
        fake->recordsOpened = 0;
        presenter().onHistoryItemPressed(c.item);
        // Compared with no turn of the event loop in between: for texts of this size the notice
        // has to come within the press itself. The record without a width gives 0, as the canvas
        // keeps what it had.
        EXPECT_EQ(fake->recordsOpened, c.told) << c.what;
    }
}

TEST_F(EditorScreenTest, AnUnreadableDrawingOpensAsTheScreenshotAndIsKeptUntilTheUserEdits)
{
    // The text is not JSON, so no drawing can be read from it and the record falls back to its
    // screenshot at 640 by 480.
    presenter().onHistoryItemPressed(record(1, 640, 480, std::string("{not a drawing")));
    EXPECT_EQ(root().size(), QSizeF(640, 480));
    // The timer's handler is called directly, so no test has to wait a minute. A write at this
    // point would replace the unreadable text with a bare screenshot and lose it for good.
    presenter().onSaveTimer();
    EXPECT_TRUE(fake->saves.empty()) << "the stored text stays while nothing was drawn";

    addRectangle();
    presenter().onSaveTimer();
    ASSERT_EQ(fake->saves.size(), 1u);
    // The key shows that a written document was stored and not the broken text handed back. The
    // user's edit is what allows the old text to be replaced.
    EXPECT_NE(fake->saves[0].data->find("pages"), std::string::npos);
}

TEST_F(EditorScreenTest, AFailedSaveIsShownAndTheDrawingStaysUntilASaveSucceeds)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    const DrawablePtr shape = addRectangle();
    presenter().onSaveTimer();
    ASSERT_EQ(fake->saves.size(), 1u);
    // The write is failed by hand with an exception, as a failing database call would raise it.
    // Only after the settle has the failure come back to the presenter and to the window.
    fake->saves[0].reply.fail(std::make_exception_ptr(std::runtime_error("disk full")));
    settle();

    auto* line = findNamed<QLabel>(harness->window(), "editorSaveError");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->text().isEmpty());
    // The visible line only has to say something, while the cause is looked for in the tool tip,
    // which carries the exception's own words.
    EXPECT_TRUE(line->toolTip().contains("disk full"));
    ASSERT_EQ(root().childrenObs().peek().size(), 1u);
    // The same object, not an equal one: a failed save must not load the drawing again, which
    // would also lose its history.
    EXPECT_EQ(root().childrenObs().peek()[0], shape);

    // Nothing was drawn since the failure, yet the timer writes again, because a failed write does
    // not count as stored. The error line goes when this second write succeeds.
    presenter().onSaveTimer();
    ASSERT_EQ(fake->saves.size(), 2u);
    fake->saves[1].reply.complete(true);
    settle();
    EXPECT_EQ(findNamed<QLabel>(harness->window(), "editorSaveError"), nullptr);
}

TEST_F(EditorScreenTest, ASaveThatFoundNoRowIsNotReportedAsSaved)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    for (const bool rowThere : {true, false}) {
        SCOPED_TRACE(rowThere ? "the record is there" : "the record was deleted meanwhile");
        // Each time a change to store: an unchanged drawing is not written again.
        addRectangle();
        // The reply and the settle belong inside the recorded part: the line is logged when the
        // answer comes back, not when the save is sent.
        const std::string log = loggedBy([&] {
            presenter().onSaveTimer();
            fake->saves.back().reply.complete(rowThere);
            settle();
        });
        // Each comparison covers both passes: the phrase has to be there when its condition holds
        // and missing when it does not. With the reply true the log says saved, with false it says
        // not stored, and never both.
        EXPECT_EQ(log.find("Saved the drawing of screenshot 1") != std::string::npos, rowThere) << log;
        EXPECT_EQ(log.find("was not stored") != std::string::npos, !rowThere) << log;
        // A row deleted in the meantime is an ordinary outcome. It is neither logged as an error
        // nor shown in the window as a failed save.
        EXPECT_TRUE(errorLines(log).empty()) << log;
        EXPECT_EQ(findNamed<QLabel>(harness->window(), "editorSaveError"), nullptr);
    }
}

// A drawing is written only when it changed since it was read or last stored: a record opened and
// left as it was writes nothing on the timer, when another record opens or when the program ends,
// and neither do selecting or an edit undone back to the stored drawing.
TEST_F(EditorScreenTest, ADrawingUnchangedSinceItWasReadOrStoredIsNotWrittenAgain)
{
    // The number of saves runs through the whole test: 1 for record 1's rectangle, 2 for the
    // rectangle added to record 2, 3 for the undo whose write fails, 4 for its second try, and
    // still 4 when record 3 opens.
    presenter().onHistoryItemPressed(record(1, 400, 300));
    addRectangle();
    const std::optional<std::string> text = draw().toJson();
    ASSERT_TRUE(text);
    const ScreenshotItemPtr stored = record(2, 400, 300, text);
    presenter().onHistoryItemPressed(stored);
    ASSERT_EQ(fake->saves.size(), 1u) << "the drawing on record 1 was new";
    fake->saves[0].reply.complete(true);
    settle();

    const auto nothingWritten = [&](const char* when) { EXPECT_EQ(fake->saves.size(), 1u) << when; };
    presenter().onSaveTimer();
    nothingWritten("the timer");
    // A selection changes the state of the canvas but not what is stored, so it must not make the
    // drawing count as changed.
    draw().selectAll();
    settle();
    presenter().onSaveTimer();
    nothingWritten("a selection");
    // With nothing changed, the work offered for the program's end has nothing to write and
    // succeeds at once, with no reply to wait for.
    EXPECT_TRUE(awaitTask(fake->openWork()).isSuccess());
    nothingWritten("the program's end");

    // An edit is written once; the same drawing again is not.
    addRectangle();
    presenter().onSaveTimer();
    ASSERT_EQ(fake->saves.size(), 2u);
    // The save has to carry the very record that was opened, since its stored text is what the
    // drawing is compared with afterwards.
    EXPECT_EQ(fake->saves[1].item, stored);
    EXPECT_EQ(fake->saves[1].data, draw().toJson());
    fake->saves[1].reply.complete(true);
    settle();
    presenter().onSaveTimer();
    EXPECT_EQ(fake->saves.size(), 2u) << "stored already";

    // Undone to the drawing stored first: that is not what the record holds now, so it is written;
    // a failed write is written again by the next store.
    draw().undo();
    settle();
    presenter().onSaveTimer();
    ASSERT_EQ(fake->saves.size(), 3u);
    // The drawing is compared with the text stored last, not with the one first read. After the
    // undo it equals the first text again, but the record now holds the one with two rectangles,
    // so a write is due.
    EXPECT_EQ(fake->saves[2].data, text);
    fake->saves[2].reply.fail(std::make_exception_ptr(std::runtime_error("disk full")));
    settle();
    presenter().onSaveTimer();
    ASSERT_EQ(fake->saves.size(), 4u) << "a failed write is tried again";
    fake->saves[3].reply.complete(true);
    settle();

    presenter().onHistoryItemPressed(record(3, 640, 480));
    EXPECT_EQ(fake->saves.size(), 4u) << "another record opens";
    EXPECT_EQ(root().size(), QSizeF(640, 480));
}

// A large stored drawing is read off the window's thread. Meanwhile the canvas shows the record's
// screenshot alone and takes no input, a line over the canvas says the drawing is being opened
// (nothing of the window moves for it: a click aimed at a tool meanwhile lands on it), and nothing
// is stored; then the drawing takes the canvas, and left as it was it is not written again. A
// record opened before the read ends keeps the canvas.
TEST_F(EditorScreenTest, ALargeDrawingIsReadOffTheWindowsThreadWithItsScreenshotShownMeanwhile)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    DrawableList shapes;
    // The rectangles stand in 40 columns and 15 rows, 10 apart. The last one, i = 599, lies at 39
    // * 10 = 390 and 14 * 10 = 140, so all fit on the page of 400 by 300.
    for (int i = 0; i < 600; ++i)
        shapes.push_back(rectangle(8, 8, Pt(i % 40 * 10, i / 40 * 10)));
    draw().addDrawables(shapes);
    settle();
    const std::optional<std::string> text = draw().toJson();
    ASSERT_TRUE(text);
    // A text at or below this limit is read in the turn of the press, and then there would be no
    // state in between for this test to look at.
    ASSERT_GT(text->size(), EditorScreenPresenter::kReadAtOnceBytes);
    // The record says 640 by 480 while its drawing is 400 by 300. From here on the root's size
    // tells whether the screenshot or the drawing is on the canvas.
    const ScreenshotItemPtr large = record(2, 640, 480, text);
    // Searched for anew at each call, because the label comes and goes with the opening.
    const auto opening = [&] { return findNamed<QLabel>(harness->window(), "editorOpeningDrawing"); };
    auto* canvas = &view().canvasPanel().canvas();
    settle();
    QWidget* window = harness->window();
    // Places are taken in the window's coordinates, so a shift is noticed even when a parent moved
    // and the widget kept its place inside it.
    const auto placeOf = [window](const QWidget& widget) { return QRect(widget.mapTo(window, QPoint()), widget.size()); };
    const QRect panels = placeOf(view().layoutStack());
    const QRect canvasPlace = placeOf(*canvas);

    fake->holdReads = true;
    presenter().onHistoryItemPressed(large);
    // Record 1's drawing is large too: it may take more than one slice to write.
    ASSERT_TRUE(waitFor([&] { return fake->saves.size() == 1u; })) << "record 1's new drawing";
    fake->saves[0].reply.complete(true);
    EXPECT_TRUE(state().openingDrawing.peek());
    // The screenshot shown meanwhile is not registered as a drawing, so nothing can take it for
    // the record's contents and store it.
    EXPECT_FALSE(draw().drawableController().hasDocument()) << "what shows meanwhile is no drawing";
    EXPECT_EQ(root().size(), QSizeF(640, 480));
    auto brush = std::dynamic_pointer_cast<ImageBrush>(root().decoration()->fillPainter()->brush());
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->imagePath(), QStringLiteral("/shots/2.png"));
    settle();
    ASSERT_NE(opening(), nullptr);
    EXPECT_TRUE(opening()->isVisible());
    EXPECT_FALSE(canvas->isEnabled());
    EXPECT_EQ(placeOf(view().layoutStack()), panels) << "the panels stay where they were";
    EXPECT_EQ(placeOf(*canvas), canvasPlace);
    EXPECT_TRUE(placeOf(view().canvasPanel().dropRegion()).contains(placeOf(*opening()).topLeft()))
        << "the line lies over the canvas";
    // A store now would write the bare screenshot over the 600 rectangles the record still holds.
    presenter().onSaveTimer();
    EXPECT_EQ(fake->saves.size(), 1u) << "nothing is stored meanwhile";

    fake->answerReads();
    ASSERT_TRUE(waitFor([&] { return !state().openingDrawing.peek(); }));
    settle();
    EXPECT_EQ(fake->reads, 1);
    EXPECT_TRUE(draw().drawableController().hasDocument());
    EXPECT_EQ(root().size(), QSizeF(400, 300));
    EXPECT_EQ(root().childrenObs().peek().size(), shapes.size());
    EXPECT_EQ(opening(), nullptr) << "the line is gone";
    EXPECT_TRUE(canvas->isEnabled());
    presenter().onSaveTimer();
    // A large drawing may be stored over several turns of the event loop. The number of saves says
    // something only once no store is under way; read earlier, it would be 1 whatever came later.
    ASSERT_TRUE(waitFor([&] { return presenter().drawingStore().storesUnderWay() == 0; }));
    EXPECT_EQ(fake->saves.size(), 1u) << "read and left as it was";

    presenter().onHistoryItemPressed(large);
    // The second read has to be under way before record 3 is opened. If it had not started, there
    // would be no late answer to ignore.
    ASSERT_TRUE(waitFor([&] { return fake->reads == 2; })) << "the text is handed to the read";
    presenter().onHistoryItemPressed(record(3, 320, 200));
    // The answer for record 2 arrives while record 3 is the current one. It must leave the canvas
    // alone and must not leave it disabled or marked as still opening.
    fake->answerReads();
    settle();
    EXPECT_EQ(root().size(), QSizeF(320, 200)) << "the drawing read for record 2 came too late";
    EXPECT_FALSE(state().openingDrawing.peek());
    EXPECT_TRUE(canvas->isEnabled());
}

// The text of a large drawing is handed to the read a slice per turn, not in one copy that holds
// the window (a second for 200 MB); a record whose text changes meanwhile hands the read its new
// text, whole.
TEST_F(EditorScreenTest, ALargeDrawingsTextGoesToTheReadASliceAtATime)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    settle();
    fake->holdReads = true;
    const std::size_t slice = EditorScreenPresenter::kTextCopySliceBytes;
    // Two and a half slices, so the copy takes three parts: two full ones and a half. The letters
    // form no drawing, which does not matter, as the read is held and nobody parses them.
    const ScreenshotItemPtr large = record(2, 640, 480, std::string(slice * 5 / 2, 'a'));
    presenter().onHistoryItemPressed(large);
    EXPECT_EQ(fake->reads, 0) << "nothing is copied in the turn of the press";
    // One round of the event loop moves the copy on but must not finish it; the change of the text
    // below relies on still being in the middle.
    QCoreApplication::processEvents();
    ASSERT_EQ(fake->reads, 0) << "the copy takes more than one turn";

    const std::string changed(slice * 3, 'b');
    // The new text has another letter and another length, 3 slices instead of 2.5. A copy that
    // simply went on would hand over a mixture of both, which the comparison below would show.
    large->setData(changed);
    ASSERT_TRUE(waitFor([&] { return fake->reads == 1; }));
    ASSERT_EQ(fake->heldReads.size(), 1u);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts in full on a failure.
    EXPECT_TRUE(fake->heldReads.front().first == changed) << "the read gets the record's new text whole";
    EXPECT_TRUE(state().openingDrawing.peek());
}

// Tests of a drawing read off the window's thread: record 1 opened and the nodes drawn on it.
class EditorLargeDrawingTest : public EditorScreenTest {
protected:
    // The text of record 1's drawing with the nodes.
    std::string largeDrawing(const DrawableList& nodes)
    {
        // Record 1 stays open with the nodes not yet stored. The next record a test opens
        // therefore first causes a save of record 1, which the test waits for and answers.
        presenter().onHistoryItemPressed(record(1, 640, 480));
        draw().addDrawables(nodes);
        settle();
        return draw().toJson().value_or(std::string());
    }
};

// A large drawing of texts read off the window's thread is painted and edited long after the
// thread that read it has ended (the pool ends a thread idle for 30 s): nothing of its texts
// belongs to that thread.
TEST_F(EditorLargeDrawingTest, TextsReadOffTheWindowsThreadPaintAfterTheReadingThreadHasEnded)
{
    DrawableList texts;
    // Six columns 100 apart and 70 rows 6 apart: the last text, i = 419, stands at 5 * 100 + 10 =
    // 510 and 69 * 6 + 10 = 424, still on the page of 640 by 480.
    for (int i = 0; i < 420; ++i) {
        TextArgs args;
        args.text = DrawText(QStringLiteral("Note %1").arg(i), DrawTextStyle().copyWith({.fontSize = 12.0}));
        args.position = Pt(i % 6 * 100 + 10, i / 6 * 6 + 10);
        texts.push_back(Drawable::make<TextDrawable>(std::move(args)));
    }
    const std::string text = largeDrawing(texts);
    // Without this the texts might be read on the window's own thread, and the test would pass
    // without trying what it is about.
    ASSERT_GT(text.size(), EditorScreenPresenter::kReadAtOnceBytes);

    presenter().onHistoryItemPressed(record(2, 640, 480, text));
    ASSERT_TRUE(waitFor([&] { return fake->saves.size() == 1u; }));
    fake->saves[0].reply.complete(true);
    ASSERT_TRUE(waitFor([&] { return !state().openingDrawing.peek(); }));
    // The texts have to be in place before the pool's threads are let go, so that what is painted
    // below was made by a thread that no longer runs.
    ASSERT_EQ(root().childrenObs().peek().size(), texts.size());
    waitForPoolWork(); // its threads end
    settle();

    auto* canvas = &view().canvasPanel().canvas();
    // The page is brought into view first, since only what the canvas shows can be found in the
    // grabbed picture.
    draw().zoomTo(draw().drawableController().root(), false);
    settle();
    const QImage painted = canvas->grab().toImage();
    // Counts dark pixels: qGray runs from 0 for black to 255 for white, and each comparison adds 0
    // or 1. More than 1000 for 420 texts is under three pixels a text, a low bar that does not
    // hang on the font but that an empty page fails.
    int ink = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ink += qGray(painted.pixel(x, y)) < 60;
    EXPECT_GT(ink, 1000) << "the texts are painted";
    // Edited, laid out again and painted.
    auto first = std::dynamic_pointer_cast<TextDrawable>(root().childrenObs().peek().front());
    ASSERT_NE(first, nullptr);
    // A new text forces a new layout, which needs whatever the text object kept from its making.
    // This is where a tie to the ended thread would show.
    first->setText(first->text().withText(QStringLiteral("Changed after the read")));
    settle();
    EXPECT_FALSE(canvas->grab().toImage().isNull());
}

// A drawing whose stored form leaves optional fields out (as another writer or an older version
// does) reads them as their defaults: nothing is printed for them, and the log notes once, at debug
// level, how many there were.
TEST_F(EditorLargeDrawingTest, FieldsALargeDrawingLeavesOutAreCountedInOneLogLineNotPrinted)
{
    DrawableList groups;
    for (int i = 0; i < 400; ++i)
        groups.push_back(group(20, 20, Pt(i % 20 * 30, i / 20 * 20)));
    // The fields are cut from the text itself. After each erase the search starts again at the
    // same position, because the following characters have moved there; it ends when find gives
    // npos.
    std::string text = largeDrawing(groups);
    // What an older writer left out: the groups' margins, and the nodes' empty effects and children.
    for (const std::string field : {R"("effects":[],)", R"("children":[],)"})
        for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at))
            text.erase(at, field.size());
    // The margin is removed together with the comma before it, so the object around it stays valid
    // JSON; the two fields above took the comma after them. The pattern stops at the first closing
    // brace, which works as long as a margin holds no object of its own.
    text = std::regex_replace(text, std::regex(R"(,"margin":\{[^}]*\})"), "");
    // Checked after the cutting, since the shorter text still has to be large enough to be read
    // off the window's thread.
    ASSERT_GT(text.size(), EditorScreenPresenter::kReadAtOnceBytes);
    // What the reader reports of it, heard here.
    std::size_t left = 0;
    // The error handler is shared by all JSON reading, so the former one is kept and put back
    // right after this one reading.
    const Json::ErrorHandler previous = Json::setErrorHandler([&left](const JsonException&) { ++left; });
    documentFromJson(text);
    Json::setErrorHandler(previous);
    settle();
    // Three fields were cut from each of 400 groups, so more than 1200 reports are expected. The
    // exact number is not fixed here; it is only compared with the one in the log.
    ASSERT_GT(left, 3u * groups.size());

    // The logger's output is switched on for the captured part only. The former setting is kept,
    // so that the tests after this one run as before.
    const bool logging = LoggerPrinter::outputEnabled();
    LoggerPrinter::enableOutput(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    presenter().onHistoryItemPressed(record(2, 640, 480, text));
    // No ASSERT is used while the output is captured: it would leave the test at once, with the
    // capture still running and the logger switched on. The outcome is kept in a variable and
    // asserted after everything has been put back.
    bool opened = waitFor([&] { return !fake->saves.empty(); }); // record 1's drawing
    if (opened) {
        fake->saves[0].reply.complete(true);
        opened = waitFor([&] { return !state().openingDrawing.peek(); });
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string log = testing::internal::GetCapturedStderr();
    LoggerPrinter::enableOutput(logging);
    ASSERT_TRUE(opened);
    EXPECT_EQ(root().childrenObs().peek().size(), groups.size());
    EXPECT_EQ(printed, "");
    std::smatch noted;
    // The first group catches the number of fields, to be compared with what the handler counted
    // for the same text.
    const std::regex line(R"((\d+) fields missing or of another kind as their defaults; the first: .*is null but required)");
    ASSERT_TRUE(std::regex_search(log, noted, line)) << log.substr(0, 2000);
    EXPECT_EQ(noted[1].str(), std::to_string(left));
    // When the first and the last place found are the same, the phrase stands in the log once.
    EXPECT_EQ(log.find("debug [Document]"), log.rfind("debug [Document]")) << "one line";
    EXPECT_EQ(log.find("is null but required"), log.rfind("is null but required")) << "the first report only";
}

// What a read off the window's thread leaves to the window's thread (thousands of texts' layouts
// in a large drawing) is done a slice per turn of its event loop: an event posted as the read
// arrives is handled before the drawing shows, and the drawing then shows whole. Another
// record opened meanwhile ends that work, and the drawing never shows over it.
TEST_F(EditorLargeDrawingTest, TheWindowAnswersWhileADrawingReadOffItsThreadIsLaidOut)
{
    DrawableList texts;
    // Ten columns 60 apart and 200 rows 2 apart: the last text, i = 1999, stands at 9 * 60 + 10 =
    // 550 and 199 * 2 + 10 = 408. The texts overlap, which does not matter, as each still has to
    // be laid out.
    for (int i = 0; i < 2000; ++i) {
        TextArgs args;
        args.text = DrawText(QStringLiteral("Note %1").arg(i), DrawTextStyle().copyWith({.fontSize = 12.0}));
        args.position = Pt(i % 10 * 60 + 10, i / 10 * 2 + 10);
        texts.push_back(Drawable::make<TextDrawable>(std::move(args)));
    }
    const std::string text = largeDrawing(texts);
    fake->holdReads = true;
    // The read as the pool reads it: away from the window's thread.
    const auto readAway = [&] { return std::async(std::launch::async, [&] { return readDocument(text); }).get(); };

    for (const bool overtaken : {false, true}) {
        SCOPED_TRACE(overtaken ? "another record opened meanwhile" : "opened");
        presenter().onHistoryItemPressed(record(overtaken ? 3 : 2, 640, 480, text));
        // Only the first pass replaces a changed drawing, the one on record 1. In the second pass
        // record 2 was left as it was read, so no save comes that would need an answer.
        if (!overtaken) {
            ASSERT_TRUE(waitFor([&] { return fake->saves.size() == 1u; }));
            fake->saves[0].reply.complete(true);
        }
        ASSERT_TRUE(waitFor([&] { return fake->heldReads.size() == 1u; }));
        ReadDocument read = readAway();
        // The reply is taken out before the list is cleared, and the list is cleared so that the
        // wait for exactly one held read works again in the next pass.
        ThreadReply<ReadDocument> reply = fake->heldReads.front().second;
        fake->heldReads.clear();
        std::optional<std::size_t> shownWhenAnswered;
        // Posted before the read is answered, so it stands in the queue ahead of the work the
        // answer starts. It notes how many children the root has at that moment: 0 while the
        // screenshot still shows, 2000 if all the layout had been done first.
        QTimer::singleShot(0, [&] { shownWhenAnswered = root().childrenObs().peek().size(); });
        reply.complete(std::move(read));
        if (overtaken) {
            // Record 4 is opened after the answer was given but before the event loop has run, so
            // the leftover work for record 3 has to be dropped and not finished over it.
            presenter().onHistoryItemPressed(record(4, 640, 480));
            settle();
            EXPECT_TRUE(root().childrenObs().peek().empty()) << "the record opened last shows";
            continue;
        }
        // The posted event is waited for as well as the drawing, because it writes to a variable
        // of this pass and must have run before the pass ends.
        ASSERT_TRUE(waitFor([&] { return !state().openingDrawing.peek() && shownWhenAnswered.has_value(); }));
        EXPECT_EQ(*shownWhenAnswered, 0u) << "the drawing showed before the event was handled";
        EXPECT_EQ(root().childrenObs().peek().size(), texts.size());
    }
}

// A drawing of many nodes goes on the canvas over several turns of the event loop: the canvas's
// index of the page (and the document's list of it) take its nodes a slice at a time, so an event
// posted as the drawing takes the canvas is handled before the index holds them all. An edit made
// then sees the whole page, and its step undoes; once all are taken every node is listed and indexed.
// (An idle fast machine indexes some 6,000 rectangles before the event: the page holds far more.)
TEST_F(EditorLargeDrawingTest, TheWindowAnswersWhileALargeDrawingGoesOnTheCanvas)
{
    DrawableList shapes;
    // 150 columns 4 apart, rows 3 apart from y = 40 on: the last rectangle, i = 19999, stands at
    // 49 * 4 = 196 and 133 * 3 + 40 = 439, and no column starts beyond 596, so the page of 640 by
    // 480 holds them all.
    for (int i = 0; i < 20000; ++i)
        shapes.push_back(rectangle(4, 4, Pt(i % 150 * 4, i / 150 * 3 + 40)));
    const std::string text = largeDrawing(shapes);
    DrawableController& document = draw().drawableController();
    CanvasRenderer& renderer = view().canvasPanel().canvas().renderer();
    const SceneIndex& index = renderer.sceneIndex();

    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "an edit as the drawing takes the canvas" : "left alone");
        std::optional<std::size_t> indexed;
        // The subscription lasts for one pass. If it outlived it, the listener would write to the
        // variable of a pass already over.
        ScopedSubscription taking(document.currentPage().addListener(VoidCallback([&] {
            // The page also changes when the screenshot takes the canvas during the read. That
            // notice is skipped: the screenshot is no document and has no children.
            if (!document.hasDocument() || root().childrenObs().peek().empty())
                return;
            // The event is posted in the moment the drawing takes the canvas, and so runs between
            // two slices of the indexing. It notes how far the index has come and, in the second
            // pass, removes the last node, which may not have been indexed yet.
            QTimer::singleShot(0, [&] {
                indexed = index.size();
                if (edited)
                    draw().removeDrawables({root().childrenObs().peek().back()});
            });
        })));
        // Counted from here, because the list of saves goes on growing over both passes.
        const std::size_t saves = fake->saves.size();
        presenter().onHistoryItemPressed(record(edited ? 3 : 2, 640, 480, text));
        // Record 1's drawing, changed, is stored first.
        if (!edited) {
            ASSERT_TRUE(waitFor([&] { return fake->saves.size() == saves + 1; }));
            fake->saves.back().reply.complete(true);
        }
        // Four things have to come together: the event has run, the opening is over, the document
        // has registered its nodes and the index is whole. Any one alone could hold while another
        // part was still at work.
        ASSERT_TRUE(waitFor([&] {
            return indexed && !state().openingDrawing.peek() && document.nodesToRegister() == 0 && index.whole();
        }));
        // A full index holds 20001 entries, the 20000 rectangles and the root. Fewer at the time
        // of the event shows that the loop was given a turn before the indexing was done.
        EXPECT_LT(*indexed, shapes.size() + 1) << "the canvas took the whole drawing before the event was handled";
        const std::size_t shown = shapes.size() - (edited ? 1 : 0);
        EXPECT_EQ(document.pageDrawables().size(), shown);
        EXPECT_EQ(index.size(), shown + 1) << "every node and the page's root";
        // Opening a drawing leaves nothing to undo, even though it is spread over several turns.
        // Only the removal made in the second pass is a step.
        EXPECT_EQ(draw().canUndoObs().peek(), edited);
        if (edited) {
            // The undo brings back the removed node, so the count goes from 19999 to 20000 in the
            // document and from 20000 to 20001 in the index.
            draw().undo();
            settle();
            EXPECT_EQ(document.pageDrawables().size(), shapes.size());
            EXPECT_EQ(index.size(), shapes.size() + 1);
        }
    }
}

// The editor's read of a drawing stops where it stands once the editor has gone (its window closed,
// the program ending): nothing waits for it.
TEST(EditorScreenRead, ADrawingBeingReadIsLeftOnceTheEditorHasGone)
{
    auto configuration = std::make_shared<TestConfiguration>();
    auto interactor = std::make_unique<EditorScreenInteractor>(*configuration);
    // The page is made directly, without an editor, since only the interactor's reading is tried
    // here and a text of 51 nodes is enough for it.
    auto page = frame(640, 480);
    for (int i = 0; i < 50; ++i)
        page->addChildren({rectangle(10, 10, Pt(i, i))});
    settle();
    const std::string text = documentToJson({std::make_shared<DrawPage>(page)});

    // The pool's threads are all busy when the editor goes, so the read starts after.
    ReplyChannelOwner busy;
    // Each blocking job holds a copy of the shared future, so that one set_value lets all of them
    // go.
    std::promise<void> gate;
    const std::shared_future<void> open = gate.get_future().share();
    // Four times the ideal thread count, for example 32 jobs on a machine with eight, so that the
    // read has to queue behind jobs that wait for the gate.
    for (int i = 0; i < 4 * QThread::idealThreadCount(); ++i)
        runInPool<void>(busy.channel(), [open] { open.wait(); });
    ThreadReply<ReadDocument> reading = interactor->readDrawing(text);
    const std::string log = loggedBy([&] {
        // The order matters: the interactor goes while the read is still queued, and only then is
        // the gate opened. The other way round, the read could start and finish before there was
        // anything to stop it.
        interactor.reset();
        gate.set_value();
        waitForPoolWork();
    });
    settle();
    // The reply ends as dropped, neither completed nor failed, so whoever held it gets no
    // half-read document and no error to show.
    EXPECT_TRUE(reading.isDropped());
    EXPECT_NE(log.find("The drawing being read was left unread"), std::string::npos) << log;
}

TEST_F(EditorScreenTest, TheDrawingIsSavedEveryMinuteAndWhenTheScreenCloses)
{
    EXPECT_TRUE(presenter().saveTimer().isActive());
    // The interval is checked as a number, so the test does not have to wait for it: 60'000 ms is
    // the minute.
    EXPECT_EQ(presenter().saveTimer().intervalAsDuration(), std::chrono::milliseconds(60'000));
    presenter().onHistoryItemPressed(record(7, 400, 300));
    addRectangle();
    // Taking the harness down closes the window and ends the screen, after which view() and draw()
    // must not be used. The fake is held by the test as well and still has the save made on the
    // way out.
    harness.reset();
    ASSERT_EQ(fake->saves.size(), 1u);
    EXPECT_EQ(fake->saves[0].item->id(), 7);
}

// The program's end stores the drawing through what the editor offers it, and hears how the write
// went: a failure comes back as it was raised (it says why). The offer goes with the editor.
TEST_F(EditorScreenTest, TheProgramsEndStoresTheDrawingAndHearsHowThatWent)
{
    ASSERT_TRUE(fake->openWork);
    // With no record open the work succeeds without writing, so the program's end is not held up
    // by an empty editor.
    EXPECT_TRUE(awaitTask(fake->openWork()).isSuccess()) << "nothing is open";
    EXPECT_TRUE(fake->saves.empty());

    presenter().onHistoryItemPressed(record(1, 400, 300));
    addRectangle();
    DatabaseUnavailable fullDisk;
    fullDisk.filePath = QStringLiteral("/home/u/Documents/app.sqlite");
    fullDisk.cause = FileRefusal::notEnoughSpace;
    // The failure comes first on purpose. The second pass draws nothing new, so its save also
    // shows that the drawing still counts as not stored after the failed write.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the disk is full" : "stored");
        // The task runs up to the save as soon as it is called, which is why the save can be
        // looked at before the task is awaited. The reply has to be given before awaitTask, since
        // the task waits for it.
        QCoro::Task<Result<Unit>> storing = fake->openWork();
        ASSERT_FALSE(fake->saves.empty());
        EXPECT_EQ(fake->saves.back().item->id(), 1);
        EXPECT_EQ(fake->saves.back().data, draw().toJson());
        if (fails)
            fake->saves.back().reply.fail(std::make_exception_ptr(DatabaseRefusedExcept(fullDisk)));
        else
            fake->saves.back().reply.complete(true);
        const Result<Unit> stored = awaitTask(std::move(storing));
        ASSERT_EQ(stored.isError(), fails);
        if (fails) {
            // The cause is taken out of the error again, to show that the exception came through
            // unchanged with its reason and was not turned into a general failure.
            const std::optional<DatabaseUnavailable> place = databaseFailurePlace(stored.errorCase().error());
            ASSERT_TRUE(place);
            EXPECT_EQ(place->cause, FileRefusal::notEnoughSpace);
        }
        settle();
        // One expectation for both passes: the line is there after the failure and gone again
        // after the write that succeeded.
        EXPECT_EQ(findNamed<QLabel>(harness->window(), "editorSaveError") != nullptr, fails);
    }
    harness.reset();
    // The offer is emptied when the editor goes. Were it kept, the program's end would call into a
    // presenter that no longer exists.
    EXPECT_FALSE(fake->openWork);
}

// A record whose screenshot file has gone opens all the same, and the user is told which file is
// missing; the record's drawing is stored as any other. A look-up that another record overtook
// tells nothing.
TEST_F(EditorScreenTest, ARecordWhoseFileIsMissingSaysWhichFileAndKeepsItsDrawing)
{
    // Looks in whatever is on top of the harness and gives an empty text when no dialog is there,
    // so the same helper can wait for a message to come and to go.
    const auto message = [&] {
        auto* shown = findNamed<QLabel>(harness->top(), "dialogMessage");
        return shown ? shown->text() : QString();
    };
    fake->missingFiles = {QStringLiteral("/shots/2.png")};
    presenter().onHistoryItemPressed(record(1, 400, 300));
    settle();
    EXPECT_EQ(message(), QString()) << "its file is there";

    presenter().onHistoryItemPressed(record(2, 640, 480));
    // The file is looked up apart from the opening, so the message may come some turns later than
    // the record.
    ASSERT_TRUE(waitFor([&] { return !message().isEmpty(); }));
    EXPECT_TRUE(message().contains("The screenshot file /shots/2.png is missing")) << message().toStdString();
    auto* title = findNamed<QLabel>(harness->top(), "dialogTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Screenshot file missing");
    EXPECT_EQ(root().size(), QSizeF(640, 480));
    auto* close = findNamed<AppButton>(harness->top(), "dialogButton");
    ASSERT_NE(close, nullptr);
    const QPointF centre = QRectF(close->rect()).center();
    sendMouse(close, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(close, QEvent::MouseButtonRelease, centre);
    ASSERT_TRUE(waitFor([&] { return message().isEmpty(); }));

    addRectangle();
    presenter().onSaveTimer();
    ASSERT_FALSE(fake->saves.empty());
    // The last save is record 2's. That its file is missing changes nothing about the storing, so
    // the drawing goes to the record as usual.
    EXPECT_EQ(fake->saves.back().item->id(), 2);
    EXPECT_EQ(fake->saves.back().data, draw().toJson());
    EXPECT_EQ(root().childrenObs().peek().size(), 1u);

    // Both look-ups are held and then answered together, after record 1 has become the current
    // one. The answer for record 2 says that its file is missing, but that record is no longer
    // open, so no dialog may appear.
    fake->holdLookups = true;
    presenter().onHistoryItemPressed(record(2, 640, 480));
    presenter().onHistoryItemPressed(record(1, 400, 300));
    fake->answerLookups();
    settle();
    EXPECT_EQ(message(), QString());
}

// A record whose picture is there but does not decode (cut short, damaged) opens all the same, and
// the user is told the file cannot be read.
TEST_F(EditorScreenTest, ARecordWhosePictureDoesNotDecodeSaysSo)
{
    fake->unreadableFiles = {QStringLiteral("/shots/2.png")};
    presenter().onHistoryItemPressed(record(2, 640, 480));
    QLabel* shown = nullptr;
    // The label found is kept by the assignment inside the condition, so that it can be used after
    // the wait. It stays null if the time runs out, and the assertion then ends the test.
    ASSERT_TRUE(waitFor([&] { return (shown = findNamed<QLabel>(harness->top(), "dialogMessage")) != nullptr; }));
    EXPECT_TRUE(shown->text().contains("The screenshot file /shots/2.png cannot be read")) << shown->text().toStdString();
    auto* title = findNamed<QLabel>(harness->top(), "dialogTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Screenshot file unreadable");
    // The size comes from the record and not from the picture, so a file that does not decode does
    // not keep the record from opening.
    EXPECT_EQ(root().size(), QSizeF(640, 480)) << "the record opens";
}

// A record's picture painted of its drawing (a start page kept) is painted again when the drawing
// is stored changed, and only then; any other picture, or one that the drawing itself shows, is
// never written.
TEST_F(EditorScreenTest, APicturePaintedOfItsDrawingFollowsTheDrawing)
{
    // The smallest drawing these cases need: one page with a frame of 120 by 80, the same size as
    // the records made below.
    const std::string page = R"({"pages":[{"name":"Page","content":{"type":"frame","size":{"width":120.0,"height":80.0}}}]})";
    struct Case {
        const char* name;
        bool marked;
        std::optional<std::string> drawing;
        bool repainted;
    };
    // A picture is painted again only when its file is marked as painted from a drawing and the
    // record has a drawing of its own. The third case is marked but opens as its picture: writing
    // it would paint the shapes into the very file the drawing shows beneath them.
    const Case cases[] = {
        {"a kept page", true, page, true},
        {"a capture", false, page, false},
        {"a kept page's copy, opened as its picture", true, std::nullopt, false},
    };
    std::int64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an id of its own, from 11 to 13, and with it a file path of its own, so
        // that a file marked for one case is not marked for the next.
        const ScreenshotItemPtr item = record(++id, 120, 80, c.drawing);
        if (c.marked)
            fake->drawingPictures.push_back(item->filePath());
        // Does what a minute of the program does: the timer stores, the writes are answered, and
        // the settle lets the work that follows a successful store happen, the painting of the
        // picture among it.
        const auto storeAll = [&] {
            presenter().onSaveTimer();
            for (FakeEditorInteractor::Save& save : fake->saves)
                save.reply.complete(true);
            settle();
        };
        presenter().onHistoryItemPressed(item);
        settle();
        storeAll();
        // Whatever the opening itself caused is cleared away, so that from here on the list tells
        // only what the later stores paint.
        fake->pictures.clear();
        storeAll();
        EXPECT_TRUE(fake->pictures.empty()) << "unchanged since stored";
        addRectangle();
        storeAll();
        ASSERT_EQ(fake->pictures.size(), c.repainted ? 1u : 0u);
        if (c.repainted) {
            EXPECT_EQ(fake->pictures[0].item, item);
            // The picture has the page's size in pixels, 120 by 80, not the size of the canvas on
            // the screen.
            EXPECT_EQ(fake->pictures[0].picture.size(), QSize(120, 80));
        }
    }
}

TEST_F(EditorScreenTest, ALayoutChangeIsStoredAtOnceAndReadBack)
{
    LayoutStack& stack = view().layoutStack();
    stack.onConfigurationChange([&] { layoutItems(stack.configuration()).front()->mainAxisAlignment = MainAxisAlignment::end; });
    // One change gives one store, with no timer and no closing of the screen in between.
    ASSERT_EQ(fake->layouts.size(), 1u);
    EXPECT_EQ(fake->layouts[0], stack.configuration()->toJson().dump());
    // Nothing is left waiting once the layout has been stored; otherwise the same layout would be
    // stored a second time later.
    EXPECT_EQ(state().pendingLayoutConfiguration, nullptr);

    // A new screen reads the stored layout; a broken text gives the default one.
    const std::string changed = fake->layouts[0];
    // Reading the stored text and writing it out again has to give the same text, so no field of
    // the changed layout is lost on the way.
    EXPECT_EQ(readLayoutConfiguration(changed)->toJson().dump(), changed);
}

TEST_F(EditorScreenTest, TheCanvasBarUndoesAndRedoesWhileThereIsAStep)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    settle();
    auto* canvas = dynamic_cast<CanvasPanel*>(view().layoutStack().panel(LayoutPanelIds::canvas));
    ASSERT_NE(canvas, nullptr);
    AppButton& undo = canvas->undoButton();
    AppButton& redo = canvas->redoButton();
    EXPECT_FALSE(undo.isEnabled()) << "a freshly opened record has nothing to undo";
    EXPECT_FALSE(redo.isEnabled());

    addRectangle();
    // Checked without a settle: the button follows the history in the same turn in which the shape
    // is added.
    ASSERT_TRUE(undo.isEnabled());
    // A click is sent as two events; at the release the left button no longer counts as held.
    const auto press = [](AppButton& button) {
        const QPointF centre = QRectF(button.rect()).center();
        sendMouse(&button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&button, QEvent::MouseButtonRelease, centre);
        settle();
    };
    press(undo);
    EXPECT_TRUE(root().childrenObs().peek().empty());
    // The rectangle was the only step, so after one undo there is nothing further back and just
    // the redo is left.
    EXPECT_FALSE(undo.isEnabled());
    ASSERT_TRUE(redo.isEnabled());
    press(redo);
    EXPECT_EQ(root().childrenObs().peek().size(), 1u);
}

// --- the toolbar ---

TEST_F(EditorScreenTest, TheToolbarMarksTheToolOfTheCanvasMode)
{
    auto* toolbar = dynamic_cast<ToolbarPanel*>(view().layoutStack().panel(LayoutPanelIds::toolbar));
    ASSERT_NE(toolbar, nullptr);
    const std::vector<AppButton*>& buttons = toolbar->buttons();
    // There is one button for each tool, in the same order. The rest of the test uses an index
    // into the buttons as an index into the tools.
    ASSERT_EQ(buttons.size(), state().tools.tools().size());
    // Gives all marked buttons and not just the first, so that a tool left marked beside the new
    // one would be noticed.
    const auto selected = [&] {
        std::vector<std::size_t> marked;
        for (std::size_t k = 0; k < buttons.size(); ++k)
            if (buttons[k]->isSelected())
                marked.push_back(k);
        return marked;
    };
    EXPECT_EQ(selected(), std::vector<std::size_t>{0}) << "the select tool starts current";

    // A press on the rectangle button switches the canvas to drawing rectangles.
    const std::size_t rectangle = buttons.size() - 1;
    // Makes sure that the last button belongs to the rectangle tool before it is pressed, since
    // the toolbar itself is only known by position here.
    ASSERT_NE(dynamic_cast<RectangleToolController*>(state().tools.tools()[rectangle].get()), nullptr);
    const QPointF centre = QRectF(buttons[rectangle]->rect()).center();
    sendMouse(buttons[rectangle], QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(buttons[rectangle], QEvent::MouseButtonRelease, centre);
    settle();
    EXPECT_EQ(selected(), std::vector<std::size_t>{rectangle});

    // Escape goes to the canvas's focus node and not to the toolbar: the mark has to follow the
    // mode of the canvas, whoever changed it.
    QTest::keyClick(&view().focusNode(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(selected(), std::vector<std::size_t>{0});
}

TEST_F(EditorScreenTest, TheToolbarRunsAlongItsItemsAxis)
{
    auto* toolbar = dynamic_cast<ToolbarPanel*>(view().layoutStack().panel(LayoutPanelIds::toolbar));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->run().direction(), QBoxLayout::TopToBottom);
    // The direction comes from the axis of the placed item. The area of 600 by 52 fits a row, as a
    // layout would give it.
    toolbar->setLayoutPlacement(std::make_shared<LayoutConfigurationItem>(Axis::horizontal, LayoutPanelIds::toolbar),
                                QRect(0, 0, 600, 52));
    EXPECT_EQ(toolbar->run().direction(), QBoxLayout::LeftToRight);
}

// --- shortcuts ---

struct KeyCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other cases' names.
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    // Whether the rectangle drawn before the key press is gone afterwards.
    bool undoes;
};

class EditorShortcutTest : public EditorScreenTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditorShortcutTest, UndoAnswersOnlyAPlainControlPress)
{
    const KeyCase& c = GetParam();
    presenter().onHistoryItemPressed(record(1, 400, 300));
    addRectangle();
    ASSERT_TRUE(draw().canUndoObs().peek());
    // The event is built by hand because QTest::keyClick offers no way to mark a press as a
    // repeat.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
    QApplication::sendEvent(&view().focusNode(), &press);
    settle();
    EXPECT_EQ(root().childrenObs().peek().empty(), c.undoes);
}

// The keypad flag says only where the key sits, so it does not stop the undo. A further modifier
// makes it another shortcut, and a repeat is ignored so that holding the keys does not run back
// through the history.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorShortcutTest,
    ::testing::Values(KeyCase{"ControlZ", Qt::Key_Z, Qt::ControlModifier, false, true},
                      KeyCase{"KeypadControlZ", Qt::Key_Z, Qt::ControlModifier | Qt::KeypadModifier, false, true},
                      KeyCase{"Repeat", Qt::Key_Z, Qt::ControlModifier, true, false},
                      KeyCase{"ControlShiftZ", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false, false},
                      KeyCase{"ControlAltZ", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, false, false},
                      KeyCase{"PlainZ", Qt::Key_Z, Qt::NoModifier, false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(EditorScreenTest, TheEditingKeysUndoRedoSelectDeleteAndCancel)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    addRectangle();
    QWidget& node = view().focusNode();
    QTest::keyClick(&node, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(root().childrenObs().peek().empty());
    QTest::keyClick(&node, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(root().childrenObs().peek().size(), 1u);

    QTest::keyClick(&node, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(draw().getSelectedDrawables().size(), 1u);
    QTest::keyClick(&node, Qt::Key_Delete);
    EXPECT_TRUE(root().childrenObs().peek().empty());

    // The canvas is put into another mode first; it starts out selecting, so Escape would
    // otherwise have nothing to leave.
    draw().setMode(std::make_shared<DrawModeBase>(draw()));
    QTest::keyClick(&node, Qt::Key_Escape);
    EXPECT_NE(dynamic_cast<DrawModeSelect*>(&draw().mode()), nullptr);
}

TEST_F(EditorScreenTest, TheShortcutsRestWhileAFieldOfTheScreenHasTheFocus)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    addRectangle();
    // The field is a child of the options panel, inside the editor, which is where a shortcut of
    // the screen could still catch its keys.
    auto* field = new QLineEdit(view().layoutStack().panel(LayoutPanelIds::toolOptions));
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }));
    // Either key would empty the drawing if it reached the editor: the first would undo the
    // rectangle, the second would delete it while it is selected.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(root().childrenObs().peek().size(), 1u);

    // The field gives the focus up to nothing: the canvas takes it back and the keys answer again.
    delete field;
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == &view().focusNode(); }));
    QTest::keyClick(&view().focusNode(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(root().childrenObs().peek().empty());
}

// The rename field gives the focus up as Enter closes it: the keys reach the editor again.
TEST_F(EditorScreenTest, TheShortcutsAnswerRightAfterALayerIsRenamedWithEnter)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    const DrawablePtr shape = addRectangle();
    shape->setName(QStringLiteral("Rectangle"));
    auto* layers = dynamic_cast<LayersPanel*>(view().layoutStack().panel(LayoutPanelIds::layers));
    ASSERT_NE(layers, nullptr);
    LayersListView* list = layers->list();
    ASSERT_NE(list, nullptr);
    settle();
    list->startRename(shape);
    ASSERT_NE(list->renameEditor(), nullptr);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == list->renameEditor(); }));
    // The keys are sent to the window and not to a widget, so they go wherever the focus is. Sent
    // straight to the focus node, they would arrive even if the focus had been lost.
    QWindow* window = harness->window()->windowHandle();
    QTest::keyClicks(list->renameEditor(), QStringLiteral("Box"));
    QTest::keyClick(window, Qt::Key_Return);
    settle();
    ASSERT_EQ(list->renameEditor(), nullptr);
    // The typed letters are added behind the old name, which shows that they reached the rename
    // field.
    ASSERT_EQ(shape->name(), QStringLiteral("RectangleBox"));

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    settle();
    // The rename is the last step, so the undo gives the old name back and leaves the rectangle
    // itself in place for the next key.
    EXPECT_EQ(shape->name(), QStringLiteral("Rectangle")) << "Ctrl+Z undoes the rename";
    ASSERT_TRUE(shape->isSelected());
    QTest::keyClick(window, Qt::Key_Delete);
    settle();
    EXPECT_TRUE(root().childrenObs().peek().empty()) << "Delete removes the selected layer";
}

// --- the frame, the panels' contents and what the screen follows ---

TEST_F(EditorScreenTest, TheHeaderBarSitsInTheWindowFrameAndThePanelsInABorderedBox)
{
    WindowScaffold& scaffold = view().scaffold();
    ASSERT_NE(scaffold.headerBar(), nullptr);
    EXPECT_EQ(descendants<HeaderBarComponent>(scaffold.headerBar()).size(), 1u);
    EditorBodyBox& body = view().body();
    EXPECT_TRUE(scaffold.isAncestorOf(&body));
    EXPECT_TRUE(body.isAncestorOf(&view().layoutStack()));
    // The body's top edge is measured in the scaffold's coordinates; a smaller value than the
    // bar's height would mean that the two overlap.
    EXPECT_GE(body.mapTo(&scaffold, QPoint()).y(), WindowHeaderBar::kHeight) << "the body lies under the title bar";

    const QImage box = grabImage(&body);
    const QRgb border = AppTheme::light()->layoutTheme.separatorColor.toQColor().rgb();
    const QRgb outside = AppTheme::light()->windowTheme.backgroundColor.toQColor().rgb();
    // The border is looked for in the middle of a side, away from the rounded corners, where the
    // colour behind the box shows instead. The comparison allows small differences of colour.
    EXPECT_TRUE(near(box.pixel(0, box.height() / 2), border)) << "the left side";
    EXPECT_TRUE(near(box.pixel(box.width() / 2, box.height() - 1), border)) << "the bottom side";
    EXPECT_TRUE(near(box.pixel(0, 0), outside)) << "a rounded corner shows what lies behind the box";
    EXPECT_TRUE(near(box.pixel(box.width() - 1, box.height() - 1), outside));
    // The border is one pixel wide on each side, so the content's rectangle is the body's drawn in
    // by 1.
    EXPECT_EQ(body.content()->geometry(), body.rect().adjusted(1, 1, -1, -1)) << "the content starts inside the border";
}

TEST_F(EditorScreenTest, ThePanelsShowTheLayersAndTheCurrentToolsOptions)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    const DrawablePtr shape = addRectangle();
    auto* layers = dynamic_cast<LayersPanel*>(view().layoutStack().panel(LayoutPanelIds::layers));
    auto* options = dynamic_cast<ToolOptionsPanel*>(view().layoutStack().panel(LayoutPanelIds::toolOptions));
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(options, nullptr);
    ASSERT_NE(layers->list(), nullptr);
    EXPECT_FALSE(layers->list()->rowRect(shape.get()).isEmpty()) << "the layers list shows the editor's drawing";
    // The new shape is selected: the options are its selection frame's.
    EXPECT_FALSE(options->column().drivers().empty());
    // The same drivers, not copies with equal values: an edit in the options has to change the
    // selected shape itself.
    EXPECT_EQ(options->column().drivers(), draw().transformRect().peek()->drivers());

    // Nothing selected, the toolbar's rectangle button: the options show the rectangle about to be drawn.
    draw().unselectAll();
    settle();
    auto* toolbar = dynamic_cast<ToolbarPanel*>(view().layoutStack().panel(LayoutPanelIds::toolbar));
    ASSERT_NE(toolbar, nullptr);
    // The rectangle tool is the last of the tools, so its button is the last one.
    AppButton* rectangleButton = toolbar->buttons().back();
    const QPointF centre = QRectF(rectangleButton->rect()).center();
    sendMouse(rectangleButton, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(rectangleButton, QEvent::MouseButtonRelease, centre);
    settle();
    const auto create = std::dynamic_pointer_cast<DrawModeCreate>(draw().drawModeObs().peek());
    ASSERT_NE(create, nullptr);
    // The drawable belongs to the create mode and is not on the page yet. Options set now are
    // those the rectangle will be drawn with.
    EXPECT_EQ(options->column().drivers(), create->drawable()->drivers());

    // Escape returns to selecting: with nothing selected the options are the page frame's.
    QTest::keyClick(&view().focusNode(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(options->column().drivers(), state().tools.activeToolOptions());
    EXPECT_FALSE(options->column().drivers().empty());
}

TEST_F(EditorScreenTest, TheScreenIsBuiltAgainInANewThemeOrLanguageKeepingTheDrawingAndTheLayout)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    const DrawablePtr shape = addRectangle();
    LayoutStack* stack = &view().layoutStack();
    // The layout is changed from its first state, so that a rebuilt screen that merely took the
    // default one would be found out below.
    stack->onConfigurationChange([&] { layoutItems(stack->configuration()).front()->mainAxisAlignment = MainAxisAlignment::end; });
    const std::string layout = stack->configuration()->toJson().dump();

    harness->setTheme(AppThemeType::dark);
    // The old pointer serves only for this comparison of addresses; the stack it points to
    // belonged to the former content.
    ASSERT_NE(&view().layoutStack(), stack) << "the content is new";
    const QImage box = grabImage(&view().body());
    EXPECT_TRUE(near(box.pixel(0, box.height() / 2), AppTheme::dark()->layoutTheme.separatorColor.toQColor().rgb()));
    LayoutWidget* toolbar = view().layoutStack().panel(LayoutPanelIds::toolbar);
    EXPECT_TRUE(near(grabImage(toolbar).pixel(1, toolbar->height() - 2),
                     AppTheme::dark()->layoutTheme.panelColor.toQColor().rgb()))
        << "the toolbar takes the layout's panel colour in the dark theme";
    // The widgets are new but the controller is not: drawing and history live in the presenter,
    // which a rebuild leaves alone.
    EXPECT_EQ(&view().canvasPanel().canvas().controller(), &draw());
    EXPECT_EQ(root().childrenObs().peek(), DrawableList{shape});
    EXPECT_EQ(view().layoutStack().configuration()->toJson().dump(), layout);
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == &view().focusNode(); }))
        << "the new canvas takes the focus, so the shortcuts answer";

    harness->setLanguage(Locale{"ru", std::nullopt});
    const QString russian = AppLocalization().translationOf(Locale{"ru", std::nullopt}).editor.layers.title;
    // Should the translation read the same as the English title, the check below would pass
    // without the screen having been built again.
    ASSERT_NE(russian, QStringLiteral("Layers"));
    auto* layers = dynamic_cast<LayersPanel*>(view().layoutStack().panel(LayoutPanelIds::layers));
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->getTitle(), russian);
}

TEST_F(EditorScreenTest, TheInspectorsFieldsShowTheWindowsThemeAndLanguage)
{
    presenter().onHistoryItemPressed(record(1, 400, 300));
    // Found again at each call, because every change of theme or language builds new panels and
    // the old pointer must not be used.
    const auto panel = [&] { return view().layoutStack().panel(LayoutPanelIds::toolOptions); };
    // Nothing selected: the page frame's fields, among them its background fill, which has no brush.
    const auto checkValues = [&](const AppTheme& theme) {
        const QImage shown = grabImage(harness->window());
        int probed = 0;
        for (DriverFieldBase* field : descendants<DriverFieldBase>(panel())) {
            QLineEdit* edit = field->lineEdit();
            // The inner part of the line edit, 4 pixels in at the sides and 6 at the top and
            // bottom to keep its frame out, cut down to what the scroll area leaves visible.
            const QRect shownPart =
                edit->geometry().adjusted(4, 6, -4, -6).intersected(field->visibleRegion().boundingRect());
            // A strip narrower than 16 pixels may hold no letter at all, so it would say nothing
            // about the text's colour.
            if (!field->isVisible() || shownPart.width() < 16)
                continue;
            const QRect area = shownPart.translated(field->mapTo(harness->window(), QPoint(0, 0)));
            const QRgb background = theme.baseFieldTheme.backgroundColor.resolve(field->states())->toQColor().rgb();
            // The colours are resolved for the field's present states, since a disabled or focused
            // field may have others than one at rest.
            const QRgb text = theme.fieldTheme.textStyle.resolve(field->states())->color.toQColor().rgb();
            // Some distance is allowed because the edges of letters are blended with the
            // background, so their colour need not match the theme's exactly.
            EXPECT_LE(distance(inkOf(shown, area, background), text), 40)
                << edit->text().toStdString() << ": " << std::hex << inkOf(shown, area, background) << " for " << text;
            ++probed;
        }
        // Fields out of view are skipped above; this keeps the check from passing when nothing was
        // looked at.
        EXPECT_GE(probed, 3) << "the frame's size, insets and fill at least";
    };
    const auto fillText = [&] {
        auto found = descendants<PainterDriverField>(panel());
        auto* box = found.empty() ? nullptr : dynamic_cast<DriverFieldBase*>(found.front()->field());
        return box ? box->lineEdit()->text() : QString();
    };
    harness->setTheme(AppThemeType::dark);
    checkValues(*AppTheme::dark());
    harness->setTheme(AppThemeType::light);
    // Light is checked after a change away from dark, so colours kept from the former theme would
    // be seen here as well.
    checkValues(*AppTheme::light());

    AppLocalization tables;
    const Locale russian{"ru", std::nullopt};
    // Compared as standard strings, which GoogleTest prints readably when they differ.
    ASSERT_EQ(fillText().toStdString(), tables.translationOf(Locale{"en", std::nullopt}).brushType.none.toStdString());
    harness->setLanguage(russian);
    EXPECT_EQ(fillText().toStdString(), tables.translationOf(russian).brushType.none.toStdString());
}

struct UpdateCase {
    const char* name;
    std::size_t pressed; // the button pressed, in the dialog's order
    // Whether the pressed button has to open the download link.
    bool downloads;
};

class EditorUpdateTest : public EditorScreenTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(EditorUpdateTest, AnUpdateFoundBeforeOrAfterTheStartIsOfferedAndDownloadOpensItsLink)
{
    UpdateInfo info;
    info.shortVersionString = QStringLiteral("2.4.1");
    info.downloadUrl = QStringLiteral("https://example.org/vandrel-2.4.1.tar.gz");
    // Only the buttons carrying the dialog's object name count, so other buttons on the top screen
    // do not disturb the order: 0 is Later, 1 is Download.
    const auto dialogButtons = [&] {
        std::vector<AppButton*> found;
        for (AppButton* button : descendants<AppButton>(harness->top()))
            if (button->objectName() == "dialogButton")
                found.push_back(button);
        return found;
    };
    const auto labelOf = [](AppButton* button) {
        auto* label = button->findChild<QLabel*>();
        return label ? label->text() : QString();
    };
    // Reports a missing button through its result, because ASSERT cannot be used in a function
    // that returns a value; the callers assert the result.
    const auto answer = [&](std::size_t index) {
        const std::vector<AppButton*> buttons = dialogButtons();
        if (index >= buttons.size())
            return false;
        const QPointF centre = QRectF(buttons[index]->rect()).center();
        sendMouse(buttons[index], QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        sendMouse(buttons[index], QEvent::MouseButtonRelease, centre);
        settle();
        return true;
    };

    // Found before the editor started: asked as soon as it is there.
    fake->updateInfo.setValue(info);
    open();
    ASSERT_TRUE(waitFor([&] { return dialogButtons().size() == 2; }));
    const std::vector<AppButton*> buttons = dialogButtons();
    EXPECT_EQ(labelOf(buttons[0]), "Later");
    EXPECT_EQ(buttons[0]->type(), AppButtonType::outline);
    EXPECT_EQ(labelOf(buttons[1]), "Download");
    EXPECT_EQ(buttons[1]->type(), AppButtonType::primary);
    bool mentionsVersion = false;
    for (QLabel* label : descendants<QLabel>(harness->top()))
        mentionsVersion = mentionsVersion || label->text().contains("2.4.1");
    EXPECT_TRUE(mentionsVersion);
    const UpdateCase& c = GetParam();
    ASSERT_TRUE(answer(c.pressed));
    ASSERT_TRUE(waitFor([&] { return dialogButtons().empty(); }));
    // Exactly the link of the offered version, or none after Later.
    EXPECT_EQ(harness->links().launched, c.downloads ? QStringList{info.downloadUrl} : QStringList{});

    // Found while the editor runs: asked again for the new version only.
    info.shortVersionString = QStringLiteral("2.5.0");
    fake->updateInfo.setValue(info);
    ASSERT_TRUE(waitFor([&] { return dialogButtons().size() == 2; }));
    ASSERT_TRUE(answer(0));
    ASSERT_TRUE(waitFor([&] { return dialogButtons().empty(); }));
    // The second offer is answered with Later, so the number of opened links stays what the first
    // answer made it: 1 after Download, 0 after Later.
    EXPECT_EQ(harness->links().launched.size(), c.downloads ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditorUpdateTest,
                         ::testing::Values(UpdateCase{"Download", 1, true}, UpdateCase{"Later", 0, false}),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(EditorScreenTest, TheToolbarMovesToANewAlignmentAndCrossFadesToANewAxis)
{
    // A toolbar of the editor's tools placed by the test, outside the layout stack.
    auto* toolbar = new ToolbarPanel(state().tools, presenter(), AppLocalization::of(&view()).translation(),
                                     std::nullopt, &view());
    toolbar->show();
    // Gives the panel its size and its placement as a layout would, so that each call below is one
    // change of layout.
    const auto place = [&](Axis axis, MainAxisAlignment alignment, QSize size) {
        toolbar->setGeometry(QRect(QPoint(), size));
        toolbar->setLayoutPlacement(std::make_shared<LayoutConfigurationItem>(
                                        axis, LayoutPanelIds::toolbar,
                                        LayoutConfigurationItem::Options{.mainAxisAlignment = alignment}),
                                    QRect(QPoint(), size));
    };
    place(Axis::vertical, MainAxisAlignment::start, QSize(52, 600));
    settle();
    QWidget& run = toolbar->runWidget();
    // The run moves inside its parent, so the parent's height is what the lower end is measured
    // against.
    const int height = run.parentWidget()->height();
    EXPECT_EQ(run.y(), 0) << "start: at the top";

    place(Axis::vertical, MainAxisAlignment::end, QSize(52, 600));
    EXPECT_EQ(toolbar->runMove().state(), QAbstractAnimation::Running) << "the run moves, it does not jump";
    // Read in the same turn as the change: the animation has started but not moved the run yet, so
    // it still stands at the top.
    EXPECT_EQ(run.y(), 0);
    ASSERT_TRUE(waitFor([&] { return toolbar->runMove().state() == QAbstractAnimation::Stopped; }));
    // QRect's bottom is the last row inside the rectangle, top + height - 1, so a run that touches
    // the lower edge ends at height - 1.
    EXPECT_EQ(run.geometry().bottom(), height - 1) << "end: at the bottom";

    // The column is kept by its address, so that it can be recognised among the former widgets
    // while the row replaces it.
    QWidget* column = toolbar->switcher().current();
    place(Axis::horizontal, MainAxisAlignment::center, QSize(700, 52));
    ASSERT_EQ(toolbar->switcher().previous(), std::vector<QWidget*>{column}) << "the column fades out";
    QWidget* row = toolbar->switcher().current();
    ASSERT_NE(row, column);
    EXPECT_EQ(row->geometry(), toolbar->switcher().rect()) << "both fill the panel while they fade";
    EXPECT_EQ(column->geometry(), toolbar->switcher().rect());
    EXPECT_EQ(toolbar->run().direction(), QBoxLayout::LeftToRight);
    EXPECT_TRUE(toolbar->buttons()[0]->isSelected()) << "the new run marks the current tool";
    // The column leaves the list once the fade is over; only then is the place of the row checked.
    ASSERT_TRUE(waitFor([&] { return toolbar->switcher().previous().empty(); }));
    settle();
    EXPECT_EQ(toolbar->runWidget().geometry().center().x(), toolbar->runWidget().parentWidget()->rect().center().x())
        << "centred along the row";
}

} // namespace
} // namespace vandrel::test
