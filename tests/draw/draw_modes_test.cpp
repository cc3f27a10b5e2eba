/*
 * Drives a real canvas widget with mouse, key and input-method events and checks what the draw
 * modes make of them: shapes drawn, moved and selected, texts typed, an image cropped. The helpers
 * of the first fixture send an event and then flush the microtasks, so that by the next line the
 * controller has settled and its mode, drawables, JSON and grabbed pixels can be read. Time is a
 * clock the tests advance by hand, which decides what counts as a double tap or a held press. A
 * second fixture builds on the first and compares snapshots of a text before and after undo and
 * redo, once per alignment, zoom and kind of edit.
 */
#include "canvas_picture_support.h"
#include "draw_test_support.h"
#include "editing_test_support.h"
#include "support/scripted_clip_source.h"
#include "support/test_support.h"

#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/cursors.h"
#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_text.h"
#include "draw/views/draw_canvas_widget.h"

#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vandrel {
namespace {

using test::ptNear;

// An offscreen canvas of 400 x 300 in the select mode, the scene origin at its top-left corner at
// zoom 1, driven with real mouse and key events.
struct CanvasModes : ::testing::Test, test::EditingFixture {
    // The page gets the same 400 x 300 as the widget, so at zoom 1 a point given to the helpers is
    // also the scene point the checks name: a press at (100, 80) starts a shape at Pt(100, 80).
    CanvasModes()
    {
        controller.drawableController().root()->setSize(QSizeF(400, 300));
        widget.resize(400, 300);
        widget.show();
        flushMicrotasks();
        showAt(1.0);
    }
    // A test that stops at a failed ASSERT between press and release would leave the left button
    // down in QTest's own record, which outlives the test. The release here keeps that from the
    // next test; the widget is a member, so it is still alive while this body runs.
    ~CanvasModes() override { QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(1, 1)); }

    // The pointer comes to the point, then presses.
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        // The hover carries the modifiers of the press, so the canvas has met them before the
        // button goes down.
        hover(at, mods);
        QTest::mousePress(&widget, button, mods, at);
        flushMicrotasks();
    }
    void moveTo(QPoint at)
    {
        // QTest adds the button it holds as pressed, so this works only between press() and
        // release(). It carries no modifiers; a drag with Shift needs dragMoveWith().
        QTest::mouseMove(&widget, at);
        flushMicrotasks();
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(&widget, button, mods, at);
        flushMicrotasks();
    }
    // A drag in a few moves.
    void dragOn(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        press(from, button);
        // Each step is worked out from the start, so rounding does not add up and the fourth lands
        // exactly on `to`. From (100, 80) to (160, 120) the moves are (115, 90), (130, 100), (145,
        // 110) and (160, 120).
        for (int i = 1; i <= 4; ++i)
            moveTo(from + (to - from) * i / 4);
        release(to, button);
    }
    // A move with no button (QTest moves without a button only move the system cursor).
    void hover(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        // The first button is the one that caused the event, none for a move; the second is the
        // set held down, empty here, which is what makes this a hover and not a drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                          mods);
        QCoreApplication::sendEvent(&widget, &event);
        flushMicrotasks();
    }
    // A move holding the left button and the modifiers.
    void dragMoveWith(QPoint at, Qt::KeyboardModifiers mods)
    {
        // Only the set of held buttons names the left one, since a move is caused by no button. A
        // press() must come first, as this event alone starts no drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::LeftButton, mods);
        QCoreApplication::sendEvent(&widget, &event);
        flushMicrotasks();
    }
    QImage shown()
    {
        // Changes still queued must arrive before the grab, or the picture would show the state
        // before the last event.
        flushMicrotasks();
        // The tests read this image at widget coordinates, which match its pixels only at a device
        // pixel ratio of 1.
        return widget.grab().toImage();
    }
    // With no document to save this is an empty text, in which a search for a word finds nothing,
    // so the check fails instead of reading a missing value.
    std::string json() { return controller.toJson().value_or(""); }
    // The rectangles of the document (the page's frame has two of its own: its background and
    // decoration).
    int rectangles()
    {
        // Counts the quoted word, so a longer name that merely contains it is not taken for a
        // rectangle. After one drag the text holds three of them, and 3 - 2 gives 1.
        const std::string text = json();
        int count = 0;
        for (std::size_t at = text.find("\"rectangleShape\""); at != std::string::npos;
             at = text.find("\"rectangleShape\"", at + 1))
            ++count;
        return count - 2;
    }

    // The controller belongs to a base class, so it is built before the widget that refers to it
    // and destroyed after it.
    DrawCanvasWidget widget{controller, test::canvasTheme()};
};

// The limits leave room around the fill 0xFF20A040, which is red 32, green 160, blue 64. A white
// page fails on red, so the same test also shows that an undone shape is gone.
bool isGreen(QRgb c)
{
    return qGreen(c) > 140 && qRed(c) < 80 && qBlue(c) < 110;
}

TEST_F(CanvasModes, ARectangleDragCreatesTheShapeReturnsToSelectingAndUndoesInOneStep)
{
    // The prototype itself goes into the page, not a copy: the callback and the parent check below
    // compare this very pointer.
    auto prototype = Drawable::make<RectangleShapeDrawable>(RectangleArgs{
        .fillPainter = std::make_shared<FillPainter>(std::make_shared<ColorBrush>(Color::fromArgb32(0xFF20A040)))});
    int ended = 0;
    controller.setMode(DrawModeBuilder(controller).create(prototype, {}, [&](const DrawablePtr& d) {
        EXPECT_EQ(d, prototype);
        ++ended;
    }));
    hover({50, 50});
    EXPECT_NE(std::dynamic_pointer_cast<CursorPainterCross>(controller.cursorPainter().peek()), nullptr);
    // Counted after the mode is set, so that only what the drag records is measured.
    const std::size_t before = undoSteps();

    dragOn({100, 80}, {160, 120});
    EXPECT_EQ(prototype->parent(), controller.drawableController().root().get());
    EXPECT_EQ(prototype->size(), QSizeF(60, 40));
    EXPECT_TRUE(ptNear(prototype->position(), Pt(100, 80)));
    EXPECT_EQ(ended, 1);
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(controller.drawModeObs().peek()), nullptr);
    EXPECT_EQ(rectangles(), 1);
    // The centre of the shape: (100 + 30, 80 + 20).
    EXPECT_TRUE(isGreen(shown().pixel(130, 100)));
    EXPECT_EQ(undoSteps(), before + 1);

    controller.undo();
    // Undo takes the node out of the page, but the test's own pointer keeps it alive to be asked.
    EXPECT_EQ(prototype->parent(), nullptr);
    EXPECT_EQ(rectangles(), 0);
    EXPECT_FALSE(isGreen(shown().pixel(130, 100)));
}

TEST_F(CanvasModes, HandlesDragInOneStepUnlessAModifierIsHeld)
{
    auto node = addRect({100, 100, 100, 50});
    press({150, 125});
    release({150, 125}); // a tap selects it
    ASSERT_TRUE(node->isSelected());
    // Counted after the tap, whose selection may be a step of its own.
    const std::size_t before = undoSteps();
    // The box's corner is at (200, 150), so the press is 3 off it both ways and still takes the
    // handle. The corner then goes to the pointer itself: (250, 180) less (100, 100) is 150 x 80,
    // where keeping the 3 would give 147 x 77.
    dragOn({203, 153}, {250, 180});
    EXPECT_EQ(node->size(), QSizeF(150, 80));
    EXPECT_EQ(undoSteps(), before + 1);
    // The frame and its corner handles are painted around it.
    const QImage image = shown();
    // The resized box ends at x = 250, and y = 155 lies on that side clear of the corners at 100
    // and 180.
    EXPECT_GT(qBlue(image.pixel(250, 155)), 200) << "the frame's right side";

    // With Shift the same press inside starts a rubber band: nothing moves.
    press({150, 125}, Qt::LeftButton, Qt::ShiftModifier);
    for (QPoint at : {QPoint(160, 135), QPoint(200, 170), QPoint(300, 250)})
        dragMoveWith(at, Qt::ShiftModifier);
    // Asked while the button is still down, since the release ends the band and clears the
    // rectangle.
    EXPECT_TRUE(controller.selectionRect().peek().has_value());
    release({300, 250}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(ptNear(node->position(), Pt(100, 100)));
    EXPECT_FALSE(controller.selectionRect().peek().has_value());
}

TEST_F(CanvasModes, ARubberBandSelectsWhatItTouchesInOneStep)
{
    auto a = addRect({100, 100, 40, 20});
    auto b = addRect({200, 150, 40, 20});
    auto c = addRect({330, 250, 40, 20});
    const std::size_t before = undoSteps();
    // The band ends at (260, 200): `a` ends at (140, 120) and `b` at (240, 170), both inside,
    // while `c` starts at (330, 250), outside.
    dragOn({20, 20}, {260, 200});
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(undoSteps(), before + 1) << "one drag, one selection step";
    controller.undo();
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());

    // A tap on empty canvas clears the selection.
    select({a});
    press({380, 20});
    release({380, 20});
    EXPECT_FALSE(a->isSelected());
}

TEST_F(CanvasModes, ADoubleTapOnATextEditsItInPlace)
{
    auto text = Drawable::make<TextDrawable>(
        TextArgs{.text = DrawText(QStringLiteral("Hello"), DrawTextStyle().copyWith({.fontSize = 40.0}))});
    text->setPosition(Pt(50, 50));
    controller.addDrawable(text);
    flushMicrotasks();
    // 12 right of the text's corner and 30 below it. Where a glyph falls depends on the font, so
    // the hit test below stops the test at once if nothing lies under the point.
    const QPoint onGlyph(62, 80);
    ASSERT_FALSE(controller.drawableController().hitTest(Pt(onGlyph.x(), onGlyph.y())).empty());

    press(onGlyph);
    release(onGlyph);
    // The limit itself is already too late: a gap of kDoubleTapMs makes two single taps, while
    // kDoubleTapMs - 1 further down makes a double tap. The second tap here serves as the first of
    // that pair.
    clock.advance(DrawModeSelect::kDoubleTapMs); // too late for a double tap
    press(onGlyph);
    release(onGlyph);
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(controller.drawModeObs().peek()), nullptr);
    clock.advance(DrawModeSelect::kDoubleTapMs - 1);
    press(onGlyph);
    release(onGlyph);
    auto editor = std::dynamic_pointer_cast<DrawModeText>(controller.drawModeObs().peek());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_InputMethodEnabled)) << "the canvas takes text input";

    const std::size_t before = undoSteps();
    // The caret starts at the end of the text, so Backspace takes the "o": "Hello" becomes "Hell",
    // then "Hellp!".
    QTest::keyClick(&widget, Qt::Key_Backspace);
    QTest::keyClicks(&widget, "p!");
    flushMicrotasks();
    EXPECT_EQ(text->text().text(), QStringLiteral("Hellp!"));
    QTest::keyClick(&widget, Qt::Key_Escape);
    flushMicrotasks();
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(controller.drawModeObs().peek()), nullptr);
    EXPECT_NE(json().find("Hellp!"), std::string::npos);
    EXPECT_EQ(undoSteps(), before + 1) << "the whole edit is one step";
    // One undo takes back the Backspace and both characters, as they were recorded together when
    // the editing ended.
    controller.undo();
    EXPECT_EQ(text->text().text(), QStringLiteral("Hello"));
}

// Ctrl+V in a text being edited: the clipboard's text is inserted at the caret once it has come,
// and the canvas takes keys meanwhile; once the editing has ended, a late answer inserts nothing,
// and one that never comes leaves the text as it is.
TEST_F(CanvasModes, APasteIntoATextComesWhenTheClipboardAnswers)
{
    auto clipboard = std::make_shared<test::ScriptedClipboard>();
    controller.setClipboard(clipboard);
    // Enters the editing straight through the mode builder, so no tap has to find a glyph and no
    // double-tap time matters. Each call adds a new text.
    const auto editText = [&] {
        auto text = Drawable::make<TextDrawable>(TextArgs{.text = DrawText(QStringLiteral("ab"), DrawTextStyle())});
        controller.addDrawable(text);
        controller.setMode(DrawModeBuilder(controller).text(text));
        flushMicrotasks();
        return text;
    };
    const auto pasteLater = [&](std::optional<QByteArray> value) {
        auto source = std::make_shared<test::ScriptedClipSource>();
        // An unfinished reply holds the clipboard's answer back until the test completes it, which
        // gives room to type or press Escape in between.
        source->held = ThreadReply<void>();
        // Without a value no offer is scripted: the clipboard is asked, but has no text to give.
        if (value) {
            source->offer = ClipOffer{{ClipFormat::plainText}, {QStringLiteral("UTF8_STRING")}, ClipProblem::none};
            source->values = {{ClipFormat::plainText, *value}};
        }
        // Must be in place before the key press, which is what makes the canvas ask the clipboard.
        clipboard->source = source;
        QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
        flushMicrotasks();
        return source;
    };

    auto text = editText();
    // Five characters in seven UTF-8 bytes, so a paste that read each byte as a character would
    // show.
    auto source = pasteLater(QString::fromUtf8("Größe").toUtf8());
    EXPECT_EQ(source->formatsAsked, 1);
    QTest::keyClicks(&widget, "c");
    flushMicrotasks();
    EXPECT_EQ(text->text().text(), QStringLiteral("abc")) << "typed while the clipboard is asked";
    // The answer comes after the "c" was typed and goes in at the caret of that moment, giving
    // "abc" and then the word, not "ab", the word and "c".
    source->held->complete(Unit{});
    flushMicrotasks();
    EXPECT_EQ(text->text().text(), QString::fromUtf8("abcGröße"));

    // In the first round text is on offer but Escape has ended the editing before it arrives; in
    // the second the editing goes on, but nothing is offered. Both must leave "ab".
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "ended before the answer" : "no answer");
        text = editText();
        source = pasteLater(answers ? std::optional<QByteArray>("late") : std::nullopt);
        if (answers)
            QTest::keyClick(&widget, Qt::Key_Escape);
        source->held->complete(Unit{});
        flushMicrotasks();
        EXPECT_EQ(text->text().text(), QStringLiteral("ab"));
    }
}

TEST_F(CanvasModes, ATextToolTapPlacesAnEmptyTextThatLeavesWhenNothingIsTyped)
{
    auto first = Drawable::make<TextDrawable>();
    controller.setMode(DrawModeBuilder(controller).create(first));
    press({80, 90});
    release({80, 90});
    ASSERT_NE(std::dynamic_pointer_cast<DrawModeText>(controller.drawModeObs().peek()), nullptr);
    EXPECT_TRUE(ptNear(first->position(), Pt(80, 90)));
    // An input method composes, then commits.
    QInputMethodEvent composing(QStringLiteral("No"), {});
    // Composed characters are only the mode's preedit; they join the text with the commit event
    // below.
    QCoreApplication::sendEvent(&widget, &composing);
    EXPECT_EQ(std::dynamic_pointer_cast<DrawModeText>(controller.drawModeObs().peek())->preedit(), QStringLiteral("No"));
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("No"));
    QCoreApplication::sendEvent(&widget, &committed);
    // The call goes through QWidget, where inputMethodQuery is public; as it is virtual, it is
    // still the canvas that answers.
    EXPECT_EQ(static_cast<QWidget&>(widget).inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("No"));
    // Keys typed after the commit follow it: "No" and "te" give "Note".
    QTest::keyClicks(&widget, "te");
    press({300, 250}); // a tap anywhere ends the editing
    release({300, 250});
    EXPECT_EQ(first->text().text(), QStringLiteral("Note"));
    EXPECT_NE(first->parent(), nullptr);

    auto second = Drawable::make<TextDrawable>();
    controller.setMode(DrawModeBuilder(controller).create(second));
    press({80, 200});
    release({80, 200});
    // Escape with nothing typed: the tap had placed the text, and ending the editing takes it out
    // again.
    QTest::keyClick(&widget, Qt::Key_Escape);
    flushMicrotasks();
    EXPECT_EQ(second->parent(), nullptr) << "an empty text is removed";
}

// The stored size of a text whose box follows its characters.
const QSizeF kFollowsText(0.0, 0.0);

// The second step: characters typed before the text, or the text dragged elsewhere.
enum class TextEdit { typing, moving };

// One run of the test: `stored` is either the size that lets the box follow its characters or a
// fixed box, `edit` picks the second step, and `zoom` maps scene to view for the taps and drags.
struct TextEditCase {
    const char* name;
    TextAlign align;
    QSizeF stored;
    TextEdit edit;
    double zoom;
};

// GoogleTest finds this by the argument's type and prints the name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const TextEditCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes a snapshot of the text with seen() and holds later states against it with expectSeen().
// The tap helpers work out their point from the laid-out text, so they hit it at each alignment
// and zoom.
struct TextEditUndo : CanvasModes, ::testing::WithParamInterface<TextEditCase> {
    // What the user sees of the text: its box and the page as exported.
    struct Seen {
        QSizeF box;
        QImage page;
    };
    Seen seen(const TextDrawable& text)
    {
        flushMicrotasks();
        // Captures the page through the controller rather than grabbing the widget, so the
        // comparison does not go through the view.
        const Result<QImage> page = controller.captureImage(controller.drawableController().root());
        EXPECT_TRUE(page.isSuccess());
        // After a failed capture an empty image stands in, so that the failure reported above does
        // not turn into reading a missing value.
        return {text.size(), page.isSuccess() ? *page.value() : QImage()};
    }
    void expectSeen(const TextDrawable& text, const Seen& expected, const char* state)
    {
        SCOPED_TRACE(state);
        const Seen now = seen(text);
        EXPECT_NEAR(now.box.width(), expected.box.width(), 1e-9);
        EXPECT_NEAR(now.box.height(), expected.box.height(), 1e-9);
        EXPECT_EQ(test::compareImages(now.page, expected.page).pixels, 0);
    }
    // The middle of the text's first line, in the view.
    QPoint onFirstLine(const TextDrawable& text) const
    {
        // An ASSERT can only return from a function without a result, so the failure is reported
        // here and the return written out below, before front() would read an empty list.
        EXPECT_FALSE(text.lineMetrics().empty());
        if (text.lineMetrics().empty())
            return {};
        const TextLineMetrics& line = text.lineMetrics().front();
        // Half the ascent above the baseline is about mid-letter. The placement is added because
        // the line's own coordinates start where the text is laid out, not at the corner of its
        // box.
        const QPointF local = text.placement() + QPointF(line.left + line.width / 2.0, line.baseline - line.ascent / 2.0);
        // The scene's origin is at the view's corner, so the zoom is the whole mapping: scene (90,
        // 120) is view (180, 240) at zoom 2.
        return ((QPointF(text.position().x(), text.position().y()) + local) * GetParam().zoom).toPoint();
    }
    void doubleTap(const TextDrawable& text)
    {
        const QPoint at = onFirstLine(text);
        // Lets the time for a double tap run out first, so the first tap cannot pair with an
        // earlier one. The single millisecond after it keeps the second tap well within the limit.
        clock.advance(DrawModeSelect::kDoubleTapMs);
        press(at);
        release(at);
        clock.advance(1);
        press(at);
        release(at);
    }
};

// Typing a text, editing or moving it, then undo and redo: each gives back the box and the page as the user
// left them, and a text whose box follows its characters goes on following them.
TEST_P(TextEditUndo, UndoAndRedoGiveBackTheBoxAndThePageTheUserLeft)
{
    const TextEditCase& c = GetParam();
    auto text = Drawable::make<TextDrawable>(TextArgs{
        .size = c.stored,
        .text = DrawText(QString(), DrawTextStyle().copyWith({.fontSize = 48.0})),
        .textAlign = c.align,
    });
    showAt(c.zoom);
    controller.setMode(DrawModeBuilder(controller).create(text));
    // A view point: at zoom 2 it is the scene point (30, 50).
    press({60, 100});
    release({60, 100});
    QTest::keyClicks(&widget, "Hello");
    QTest::keyClick(&widget, Qt::Key_Escape);
    // Taken after Escape, so it shows the text as the editing left it, and it is what each undo
    // below must bring back.
    const Seen typed = seen(*text);

    if (c.edit == TextEdit::typing) {
        doubleTap(*text);
        ASSERT_NE(std::dynamic_pointer_cast<DrawModeText>(controller.drawModeObs().peek()), nullptr);
        // Moves the caret from the end to the start, so that "Ab " goes before "Hello".
        QTest::keyClick(&widget, Qt::Key_Home);
        QTest::keyClicks(&widget, "Ab ");
        QTest::keyClick(&widget, Qt::Key_Escape);
        ASSERT_EQ(text->text().text(), QStringLiteral("Ab Hello"));
    } else {
        const QPoint from = onFirstLine(*text);
        // The offset is in view pixels, so at zoom 2 the text moves by (15, 25) in the scene.
        dragOn(from, from + QPoint(30, 50));
    }
    const Seen edited = seen(*text);
    // If the edit changed no pixel, the comparisons after undo and redo would hold even when
    // neither did anything.
    ASSERT_GT(test::compareImages(typed.page, edited.page).pixels, 0) << "the edit shows";

    controller.undo();
    EXPECT_EQ(text->text().text(), QStringLiteral("Hello"));
    expectSeen(*text, typed, "undone");
    controller.redo();
    expectSeen(*text, edited, "redone");
    // A second round catches a redo that shows the right page but leaves a state from which undo
    // no longer returns.
    controller.undo();
    expectSeen(*text, typed, "undone again");
    // Selecting it anew (a step of its own, which ends the redo list) shows the same box.
    select({});
    select({text});
    expectSeen(*text, typed, "undone, selected again");

    // The box still grows and shrinks with the characters, or keeps the size it was given.
    for (const QString& characters : {QStringLiteral("Hello, world"), QStringLiteral("He")}) {
        // Set on the drawable directly, without a mode or an action, to see whether the box still
        // follows its characters after the undo.
        text->setText(text->text().withText(characters));
        flushMicrotasks();
        // The size that follows the characters is 0 x 0, which counts as empty; 300 x 60 does not.
        if (c.stored.isEmpty()) {
            EXPECT_NEAR(text->size().width(), text->block().size().width(), 1e-9) << characters.toStdString();
            // One text is longer than "Hello" and the other shorter, so a box stuck at the size
            // the undo restored fails on both.
            EXPECT_NE(text->size().width(), typed.box.width()) << characters.toStdString();
        } else {
            EXPECT_EQ(text->size(), c.stored) << characters.toStdString();
        }
    }
}

// The names become part of the test names, in which GoogleTest takes no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Alignments, TextEditUndo,
    ::testing::Values(TextEditCase{"left", TextAlign::left, kFollowsText, TextEdit::typing, 1.0},
                      TextEditCase{"center", TextAlign::center, kFollowsText, TextEdit::typing, 1.0},
                      TextEditCase{"right", TextAlign::right, kFollowsText, TextEdit::typing, 1.0},
                      TextEditCase{"rightAtZoomTwo", TextAlign::right, kFollowsText, TextEdit::typing, 2.0},
                      TextEditCase{"justify", TextAlign::justify, kFollowsText, TextEdit::typing, 1.0},
                      TextEditCase{"rightInAGivenBox", TextAlign::right, QSizeF(300, 60), TextEdit::typing, 0.5},
                      TextEditCase{"rightMoved", TextAlign::right, kFollowsText, TextEdit::moving, 1.0},
                      TextEditCase{"rightMovedAtZoomTwo", TextAlign::right, kFollowsText, TextEdit::moving, 2.0}),
    [](const ::testing::TestParamInfo<TextEditCase>& info) { return info.param.name; });

TEST_F(CanvasModes, ADoubleTapOnAnImageOpensTheCropWhoseCornerFollowsThePointer)
{
    auto brush = std::make_shared<ImageBrush>(test::writeHalvesImage(200, 100, QStringLiteral("halves.png")));
    // The picture is not there as soon as the brush is made, so the test waits for it; the checks
    // below need its pixels.
    ASSERT_TRUE(test::waitFor([&] { return brush->croppedImage() != nullptr; }));
    auto node = addRect({100, 50, 200, 100});
    node->setFillPainter(std::make_shared<FillPainter>(brush));
    flushMicrotasks();

    press({150, 100});
    release({150, 100});
    // The clock has not moved since the first tap, so the two make a double tap.
    press({150, 100});
    release({150, 100});
    auto crop = std::dynamic_pointer_cast<DrawModeImage>(controller.drawModeObs().peek());
    ASSERT_NE(crop, nullptr);
    // The whole image is the crop: it shows undimmed within the box.
    const QImage before = shown();
    // x = 150 is in the red left half of the box, x = 250 in the blue right half.
    EXPECT_GT(qRed(before.pixel(150, 100)), 200);
    EXPECT_GT(qBlue(before.pixel(250, 100)), 200);

    // The box is as large as the image, so 10 of 200 and 5 of 100 each add 0.05. The crop may
    // therefore grow past the image, to 1.05 both ways.
    dragOn({300, 150}, {310, 155}); // exactly on the bottom-right corner, then 10 right and 5 down
    EXPECT_NEAR(crop->crop().left(), 0.0, 1e-9);
    EXPECT_NEAR(crop->crop().top(), 0.0, 1e-9);
    EXPECT_NEAR(crop->crop().width(), 1.05, 1e-9);
    EXPECT_NEAR(crop->crop().height(), 1.05, 1e-9);
    EXPECT_EQ(brush->cropRect().width(), 1.0) << "the mode never writes the brush";
}

TEST_F(CanvasModes, HoverOutlinesStayHairlinesAtZoomFour)
{
    addRect({10, 10, 20, 10}, 0xFFFFFFFF);
    // A selected rectangle would have a frame of its own, whose blue would be counted with the
    // outline.
    controller.unselectAll();
    showAt(4.0); // the rectangle shows at (40, 40)-(120, 80)
    hover({80, 60});
    ASSERT_EQ(controller.drawableController().hoveredDrawablesObs().peek().size(), 1u);
    const QImage image = shown();
    // Walks along y = 60 across the left side at x = 40. On white and grey, blue equals red, so
    // only tinted pixels count; a line that grew with the zoom would cover about four.
    int blue = 0;
    for (int x = 30; x < 50; ++x) {
        const QRgb c = image.pixel(x, 60);
        if (qBlue(c) > qRed(c) + 40)
            ++blue;
    }
    EXPECT_GE(blue, 1);
    EXPECT_LE(blue, 2) << "one device pixel, anti-aliased over at most two";
    EXPECT_NE(std::dynamic_pointer_cast<CursorPainterNormal>(controller.cursorPainter().peek()), nullptr);
    // The system's cursor is hidden over the canvas; which pointer shows is told by the
    // controller's cursor painter, checked above.
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
}

TEST_F(CanvasModes, APenStrokeIsFittedAndAMiddlePanDrawsNothing)
{
    auto pen = Drawable::make<PenLineDrawable>();
    controller.setMode(DrawModeBuilder(controller).create(pen));
    // Done with the pen already armed. The pan must not use it up, since the next press draws with
    // the same pen and no new mode is set.
    dragOn({100, 100}, {140, 100}, Qt::MiddleButton);
    EXPECT_EQ(pen->parent(), nullptr) << "a pan places nothing";
    EXPECT_TRUE(pen->segments().empty());

    press({100, 100});
    for (QPoint at : {QPoint(110, 104), QPoint(130, 112), QPoint(160, 118), QPoint(190, 120), QPoint(220, 118)})
        moveTo(at);
    release({220, 118});
    ASSERT_NE(pen->parent(), nullptr);
    EXPECT_FALSE(pen->segments().empty());
    EXPECT_NE(json().find("penLine"), std::string::npos);
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(controller.drawModeObs().peek()), nullptr);
}

TEST_F(CanvasModes, ALineFollowsThePointerAndSnapsWithShift)
{
    auto line = Drawable::make<ArrowLineDrawable>();
    controller.setMode(DrawModeBuilder(controller).create(line));
    dragOn({100, 100}, {180, 160});
    ASSERT_NE(line->parent(), nullptr);
    EXPECT_TRUE(ptNear(line->position(), Pt(100, 100)));
    // The move is 80 right and 60 down, so the length is 100. A line keeps its length as its width
    // and its direction as a rotation about the start, here about 36.9 degrees.
    EXPECT_NEAR(line->size().width(), 100.0, 1e-9);
    EXPECT_NEAR(line->rotation(), std::atan2(60.0, 80.0), 1e-9);
    EXPECT_NE(json().find("arrowLine"), std::string::npos);
    const QImage image = shown();
    int darkest = 255;
    // Looks at the nine pixels around the midpoint (140, 130), as a slanted, smoothed line need
    // not darken one given pixel fully.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(140 + dx, 130 + dy)));
    EXPECT_LT(darkest, 128) << "the line is drawn (black by default)";

    // With Shift the direction snaps to 15 degree steps.
    auto snapped = Drawable::make<ArrowLineDrawable>();
    controller.setMode(DrawModeBuilder(controller).create(snapped));
    press({100, 200});
    for (QPoint at : {QPoint(120, 205), QPoint(160, 215), QPoint(200, 222)})
        dragMoveWith(at, Qt::ShiftModifier);
    // 100 right and 22 down is about 12.4 degrees, which snaps to 15, one step of pi / 12. Shift
    // is held on the release too, so the end is not taken unsnapped.
    release({200, 222}, Qt::LeftButton, Qt::ShiftModifier);
    const double steps = snapped->rotation() / (std::numbers::pi / 12.0);
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
    EXPECT_NEAR(snapped->rotation(), std::numbers::pi / 12.0, 1e-9);
}

TEST_F(CanvasModes, AHeldBulletPressThatTurnsIntoADragPlacesOneBullet)
{
    int ended = 0;
    // Runs when a bullet is finished and arms a new one with itself as the callback, so the tool
    // stays in hand, unlike the other modes here that return to selecting.
    std::function<void(const DrawablePtr&)> rearm = [&](const DrawablePtr&) {
        ++ended;
        controller.setMode(DrawModeBuilder(controller).create(Drawable::make<BulletDrawable>(), {}, rearm));
    };
    auto first = Drawable::make<BulletDrawable>();
    controller.setMode(DrawModeBuilder(controller).create(first, {}, rearm));
    press({100, 100});
    // The bullet is in the page while the button is still down and before any move, so the drag
    // that follows must move this one and not place another.
    clock.advance(150); // held: the press is reported before any move
    ASSERT_NE(first->parent(), nullptr);
    for (QPoint at : {QPoint(110, 100), QPoint(130, 100), QPoint(150, 100)})
        moveTo(at);
    release({150, 100});
    EXPECT_EQ(controller.drawableController().root()->children().peek().size(), 1u);
    // The bullet's centre, not its corner, ends under the pointer at x = 150.
    EXPECT_NEAR(first->calculateGlobalMatrix().position().x() + first->size().width() / 2.0, 150.0, 1e-9);
    EXPECT_EQ(ended, 1);

    // A click places the next one.
    press({300, 200});
    release({300, 200});
    EXPECT_EQ(controller.drawableController().root()->children().peek().size(), 2u);
    EXPECT_EQ(ended, 2);
    const std::string text = json();
    // The first and last finds differ only if the word occurs at least twice; with none, both
    // would be npos and the check would fail.
    EXPECT_NE(text.find("\"bullet\""), text.rfind("\"bullet\"")) << "two bullets in the document";
}

} // namespace
} // namespace vandrel
