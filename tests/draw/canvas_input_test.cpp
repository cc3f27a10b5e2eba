/*
 * Drives the canvas input path at two levels. The first half feeds raw pointer events straight to
 * a pan-zoom recogniser that competes with an idle rival in a gesture arena, and checks the start,
 * update and end details it emits. The second half plays mouse input into a DrawController's event
 * handler with a manual clock and manual frames, then reads the log of a recording mode, or the
 * viewer's zoom and position. Log entries carry the button mask as a number, so "move 5" is a move
 * with masks 1 and 4 both held.
 */
#include "canvas_test_support.h"
#include "draw_test_support.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vandrel {
namespace {

using test::ManualClock;
using test::ManualFrames;
using test::MouseScript;
using test::RecordingMode;
using Log = std::vector<std::string>;

// --- the pan-zoom recogniser on its own ----------------------------------------------------------------

// A rival that joins every press and never claims it (as the tap does while a press lasts).
struct IdleRival final : IGestureArenaMember {
    // Both outcomes are ignored and nothing is stored, so one rival can sit in the arenas of
    // several pointers at once, as the two-pointer test needs.
    void acceptGesture(int) override {}
    void rejectGesture(int) override {}
};

struct RecognizerFixture : ::testing::Test {
    RecognizerFixture()
    {
        recognizer.onStart = [this](const PanZoomStartDetails& d) { starts.push_back(d); };
        recognizer.onUpdate = [this](const PanZoomUpdateDetails& d) { updates.push_back(d); };
        recognizer.onEnd = [this](const PanZoomEndDetails& d) { ends.push_back(d); };
    }

    // Plays the part of the event dispatcher for one event. The order matters: the members join
    // the pointer's arena, the recogniser sees the event, and only then is the arena closed (after
    // a down or panZoomStart) or swept (after an up or panZoomEnd).
    void send(RawPointerType type, QPointF at, int buttons, int pointer = 0,
              PointerDeviceKind kind = PointerDeviceKind::mouse)
    {
        RawPointerEvent e;
        e.type = type;
        e.pointer = pointer;
        e.kind = kind;
        e.position = at;
        e.buttons = buttons;
        // Advances before each event, so no two events share a time stamp and velocities follow
        // from a steady 8 ms step.
        e.timeStamp = time += 8;
        if (type == RawPointerType::down && recognizer.acceptsKind(kind)) {
            recognizer.addPointer(e);
            // Gives the recogniser a competitor for the press, so it does not stand alone in the
            // arena when that closes.
            arena.add(pointer, &rival);
        }
        if (type == RawPointerType::panZoomStart && recognizer.acceptsKind(kind))
            recognizer.addPointerPanZoom(e);
        // Events of a pointer that was never added, such as one of a refused device kind, stop
        // here.
        if (recognizer.isTracking(pointer))
            recognizer.handleEvent(e);
        if (type == RawPointerType::down || type == RawPointerType::panZoomStart)
            arena.close(pointer);
        if (type == RawPointerType::up || type == RawPointerType::panZoomEnd)
            arena.sweep(pointer);
    }

    // Declared before the recogniser, which is constructed with it and must be destroyed first.
    GestureArena arena;
    IdleRival rival;
    PanZoomGestureRecognizer recognizer{arena, {PointerDeviceKind::mouse}};
    std::vector<PanZoomStartDetails> starts;
    std::vector<PanZoomUpdateDetails> updates;
    std::vector<PanZoomEndDetails> ends;
    std::int64_t time = 0;
};

TEST_F(RecognizerFixture, APressWithinTheSlopProducesNothing)
{
    send(RawPointerType::down, {100, 100}, 1);
    // 1.5 px from the press is still inside the slop.
    send(RawPointerType::move, {101.5, 100}, 1);
    send(RawPointerType::up, {101.5, 100}, 0);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(recognizer.state(), PanZoomGestureRecognizer::State::ready);
}

TEST_F(RecognizerFixture, ADragStartsPastTheSlopWithTheLastMoveAsItsFirstUpdate)
{
    send(RawPointerType::down, {100, 100}, 1);
    send(RawPointerType::move, {101, 101}, 1);
    // The previous move was about 1.4 px from the press and started nothing; this one is about 3.2
    // px away and yields the start and the first update together.
    send(RawPointerType::move, {103, 101}, 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].localStartPoint, QPointF(100, 100)) << "where the press was";
    EXPECT_EQ(starts[0].localFocalPoint, QPointF(103, 101));
    EXPECT_EQ(starts[0].pointerCount, 1);
    ASSERT_EQ(updates.size(), 1u);
    // 103 - 101 = 2 across and 101 - 101 = 0 down; measured from the press it would be (3, 1).
    EXPECT_EQ(updates[0].focalPointDelta, QPointF(2, 0)) << "the movement of the last event only";
    EXPECT_EQ(updates[0].scale, 1.0);

    send(RawPointerType::up, {103, 101}, 0);
    ASSERT_EQ(ends.size(), 1u) << "a release ends the gesture even without a move after the start";
    EXPECT_EQ(ends[0].pointerCount, 0);
    EXPECT_EQ(recognizer.state(), PanZoomGestureRecognizer::State::ready);
}

TEST_F(RecognizerFixture, ButtonsAddedDuringTheDragReachOnlyTheUpdates)
{
    send(RawPointerType::down, {10, 10}, 4);
    send(RawPointerType::move, {20, 10}, 4);
    send(RawPointerType::move, {30, 10}, 5);
    send(RawPointerType::move, {40, 10}, 4);
    send(RawPointerType::up, {40, 10}, 0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].buttons, 4);
    std::vector<int> buttons;
    for (const auto& u : updates)
        buttons.push_back(u.buttons);
    EXPECT_EQ(buttons, (std::vector<int>{4, 5, 4}));
    ASSERT_EQ(ends.size(), 1u);
    // The release event itself carries 0, but the end reports the buttons of the drag.
    EXPECT_EQ(ends[0].buttons, 4);
}

TEST_F(RecognizerFixture, AFastReleaseIsAFlingCappedAtTheMaximum)
{
    send(RawPointerType::down, {0, 0}, 1);
    for (int i = 1; i <= 6; ++i)
        send(RawPointerType::move, {i * 200.0, 0}, 1); // 200 px per 8 ms: 25,000 px/s
    // The release keeps the last move's position, so the fling speed has to come from the moves
    // before it.
    send(RawPointerType::up, {1200, 0}, 0);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0].velocity.x(), 8000.0, 1e-6);
    EXPECT_NEAR(ends[0].velocity.y(), 0.0, 1e-6);
}

TEST_F(RecognizerFixture, TwoPointersPinchAndTurn)
{
    PanZoomGestureRecognizer both(arena, {});
    recognizer.onStart = nullptr;
    std::vector<PanZoomUpdateDetails> seen;
    both.onUpdate = [&](const PanZoomUpdateDetails& d) { seen.push_back(d); };
    // A counterpart of send for touch pointers that feeds only `both`. It shares the fixture's
    // time, rival and arena, and each pointer number has its own contest there.
    auto send2 = [&](RawPointerType type, QPointF at, int pointer) {
        RawPointerEvent e;
        e.type = type;
        e.pointer = pointer;
        e.kind = PointerDeviceKind::touch;
        e.position = at;
        e.buttons = type == RawPointerType::up ? 0 : 1;
        e.timeStamp = time += 8;
        if (type == RawPointerType::down) {
            both.addPointer(e);
            arena.add(pointer, &rival);
        }
        both.handleEvent(e);
        if (type == RawPointerType::down)
            arena.close(pointer);
    };
    send2(RawPointerType::down, {200, 100}, 1);
    send2(RawPointerType::down, {100, 100}, 2);
    // Spread to twice the distance about the same centre: scale 2, no turn.
    send2(RawPointerType::move, {250, 100}, 1);
    // The pointers began 100 px apart and are now 200 px apart. Scale is measured against the
    // spacing at the presses, 200 / 100 = 2, not against the 150 px after the previous move.
    send2(RawPointerType::move, {50, 100}, 2);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().scale, 2.0, 1e-9);
    EXPECT_NEAR(seen.back().rotation, 0.0, 1e-9);
    // The second pointer swings a quarter turn about the first.
    send2(RawPointerType::move, {250, -100}, 2);
    // The second pointer goes from left of the first to above it at the same 200 px distance. With
    // y growing downwards, that clockwise turn counts as positive.
    EXPECT_NEAR(seen.back().rotation, std::numbers::pi / 2, 1e-9);
}

TEST_F(RecognizerFixture, ATrackpadIsIgnoredWhenOnlyTheMouseIsAccepted)
{
    send(RawPointerType::panZoomStart, {50, 50}, 0, 7, PointerDeviceKind::trackpad);
    // Being untracked, pointer 7 has its update and end held back by send as well.
    EXPECT_FALSE(recognizer.isTracking(7));
    send(RawPointerType::panZoomUpdate, {50, 50}, 0, 7, PointerDeviceKind::trackpad);
    send(RawPointerType::panZoomEnd, {50, 50}, 0, 7, PointerDeviceKind::trackpad);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(updates.empty());
}

// --- the event handler, through the facade -------------------------------------------------------------

struct InputFixture : ::testing::Test {
    InputFixture()
    {
        // Frames run only when a test asks for them, so view changes finish at a known point.
        controller.viewer().setFrameScheduler(&frames);
        controller.viewer().setViewportSize(QSizeF(800, 600));
        controller.viewer().setZoom(2.0);
        // With position (0, 0), the drawing's origin lies at the viewport's centre (400, 300). At
        // zoom 2, a view point maps to ((x - 400) / 2, (y - 300) / 2).
        controller.viewer().setPosition(Pt(0, 0));
        controller.setMode(mode);
        // Lets the view settle, so each test starts from zoom 2 exactly.
        frames.runUntilIdle();
    }

    EventHandler& handler() { return controller.eventHandler(); }

    // The clock and frames come before the controller, which keeps pointers to them, so they
    // outlive it.
    ManualClock clock;
    ManualFrames frames;
    DrawController controller{&clock};
    std::shared_ptr<RecordingMode> mode = std::make_shared<RecordingMode>(controller);
    MouseScript mouse{controller.eventHandler(), clock};
};

TEST_F(InputFixture, AClickIsADownAndATapAtTheLastPointerPosition)
{
    handler().onPointerHover({420, 320});
    mouse.press({420, 320}, 1);
    mouse.wait(30);
    mouse.release({420, 320});
    EXPECT_EQ(mode->log, (Log{"hover", "down 1", "tap 1"}));
    // (420 - 400) / 2 = 10 and (320 - 300) / 2 = 10.
    EXPECT_TRUE(test::ptNear(mode->hovers[0].position, Pt(10, 10)));
    EXPECT_EQ(mode->taps[0].localPosition, QPointF(420, 320));
    EXPECT_TRUE(test::ptNear(mode->taps[0].position, Pt(10, 10)));
}

TEST_F(InputFixture, APressHeldBeforeTheDragIsReportedFirst)
{
    mouse.press({400, 300}, 1);
    mouse.wait(150);
    EXPECT_EQ(mode->log, (Log{"down 1"})) << "the press deadline passed";
    mouse.move({410, 300}, 1);
    mouse.move({420, 300}, 1);
    mouse.release({420, 300});
    EXPECT_EQ(mode->log, (Log{"down 1", "start 1", "move 1", "move 1", "end 1"})) << "a drag is no tap";
    EXPECT_TRUE(test::ptNear(mode->starts[0].downPosition, Pt(0, 0)));
    EXPECT_TRUE(test::ptNear(mode->starts[0].position, Pt(5, 0)));
    EXPECT_TRUE(test::ptNear(mode->moves[1].delta, Pt(5, 0))) << "view pixels over the zoom";
    EXPECT_TRUE(test::ptNear(mode->ends[0].position, Pt(10, 0)));
}

TEST_F(InputFixture, AMiddleDragThatAddsThePrimaryButton)
{
    mouse.press({100, 100}, 4);
    mouse.move({120, 100}, 4);
    mouse.move({140, 100}, 5);
    mouse.move({160, 100}, 4);
    mouse.release({160, 100});
    // No "down" comes first: the drag began before the press deadline passed. A press held past
    // it, or released without a drag, does report one.
    EXPECT_EQ(mode->log, (Log{"start 4", "move 4", "move 5", "move 4", "end 4"}));
}

TEST_F(InputFixture, AMiddleClickIsADownWithoutATap)
{
    mouse.press({100, 100}, 4);
    mouse.release({100, 100});
    EXPECT_EQ(mode->log, (Log{"down 4"}));
}

TEST_F(InputFixture, NothingReachesTheModeWhileThePointerIsOutside)
{
    mouse.press({100, 100}, 1);
    // Leaving clears the handler's pointer position, which both the tap and the end of a drag
    // need.
    handler().onPointerExit();
    mouse.release({100, 100});
    EXPECT_EQ(mode->log, (Log{"down 1"})) << "no tap without a pointer position";

    mouse.press({100, 100}, 1);
    mouse.move({130, 100}, 1);
    handler().onPointerExit();
    mouse.release({130, 100});
    EXPECT_EQ(mode->log.back(), "move 1") << "no end without a pointer position";
}

// A change made from elsewhere (a key, a button) while a drag is under way ends the drag first, at
// its last point, as a release would. The button is still down, but its later moves and its release
// reach nothing: the next press drags anew.
TEST_F(InputFixture, AChangeFromElsewhereEndsTheDragUnderWayUntilTheNextPress)
{
    mouse.press({400, 300}, 1);
    mouse.move({420, 300}, 1);
    mouse.move({440, 320}, 1);
    controller.undo();
    EXPECT_EQ(mode->log, (Log{"start 1", "move 1", "move 1", "end 1"}));
    ASSERT_EQ(mode->ends.size(), 1u);
    // The last move was at (440, 320): (40 / 2, 20 / 2) = (20, 10).
    EXPECT_TRUE(test::ptNear(mode->ends[0].position, Pt(20, 10)));

    mouse.move({460, 340}, 1);
    // Further changes must not end the same drag twice; the log stays at four entries.
    controller.redo();
    controller.unselectAll();
    mouse.move({480, 360}, 1);
    mouse.release({480, 360});
    EXPECT_EQ(mode->log.size(), 4u) << "the held drag is over";

    mouse.press({400, 300}, 1);
    mouse.move({420, 300}, 1);
    mouse.release({420, 300});
    EXPECT_EQ(mode->log, (Log{"start 1", "move 1", "move 1", "end 1", "start 1", "move 1", "end 1"}));
}

TEST_F(InputFixture, EnteringShowsTheModesCursorUnlessAButtonIsHeld)
{
    auto cursor = std::make_shared<test::NamedCursor>();
    auto withCursor = std::make_shared<RecordingMode>(controller, cursor);
    controller.setMode(withCursor);
    // Clears whatever cursor is set, so the next check shows the effect of onPointerEnter(1)
    // alone.
    controller.cursorPainter().setValue(nullptr);
    handler().onPointerEnter(1);
    EXPECT_EQ(controller.cursorPainter().peek(), nullptr);
    handler().onPointerEnter(0);
    EXPECT_EQ(controller.cursorPainter().peek(), cursor);
    handler().onPointerExit();
    EXPECT_EQ(controller.cursorPainter().peek(), nullptr);
    EXPECT_FALSE(handler().pointerPosition().has_value());
}

TEST_F(InputFixture, TheWheelReachesTheViewThroughTheMode)
{
    handler().onPointerScroll({0, -100}, {400, 300}, PointerDeviceKind::mouse);
    // The zoom eases over several frames, so it is read only once they have run out.
    frames.runUntilIdle();
    EXPECT_EQ(mode->log, (Log{"scroll"}));
    // One step of -100 multiplies the zoom by 1.1: 2.0 * 1.1 = 2.2.
    EXPECT_NEAR(controller.viewer().zoom(), 2.2, 1e-4);
}

TEST_F(InputFixture, AMiddleDragPansTheView)
{
    mouse.press({100, 100}, 4);
    mouse.move({150, 100}, 4);
    mouse.move({200, 120}, 4);
    mouse.release({200, 120});
    frames.runUntilIdle();
    // The position moves by view pixels, not divided by the zoom: (200 - 100, 120 - 100) = (100,
    // 20).
    EXPECT_TRUE(test::ptNear(controller.viewer().position(), Pt(100, 20), 1e-3));

    // A primary drag does not pan in the base mode.
    mouse.press({100, 100}, 1);
    mouse.move({150, 100}, 1);
    mouse.release({150, 100});
    frames.runUntilIdle();
    EXPECT_TRUE(test::ptNear(controller.viewer().position(), Pt(100, 20), 1e-3));
}

TEST(PointerButtonValue, EqualityByValue)
{
    EXPECT_EQ(PointerButton(1), PointerButton::primary());
    // Equality compares the whole mask, while isPrimary and isTertiary each look for their own
    // bit: 5 = 1 + 4 satisfies both yet differs from primary.
    EXPECT_FALSE(PointerButton(5) == PointerButton::primary());
    EXPECT_TRUE(PointerButton(5).isPrimary());
    EXPECT_TRUE(PointerButton(5).isTertiary());
}

} // namespace
} // namespace vandrel
