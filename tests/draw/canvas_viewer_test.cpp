/*
 * Checks how the canvas viewer moves between two views: a target, which input changes, and the
 * shown view, which follows it step by step as frames run. The tests therefore either read the
 * target right after input, or run frames until idle and compare the shown view within a
 * tolerance. World means view pixels here and scene means page coordinates; the position is where
 * the page's origin lies relative to the viewport's centre, in view pixels.
 */
#include "canvas_test_support.h"
#include "draw/controller/canvas_viewer_controller.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vandrel {
namespace {

using test::ManualFrames;
using test::ptNear;

// Starts each test with an 800 by 600 viewport, whose centre is (400, 300), and with the frames
// left by setting that size already run.
struct ViewerFixture : ::testing::Test {
    ViewerFixture()
    {
        viewer.setViewportSize(QSizeF(800, 600));
        frames.runUntilIdle();
    }

    DrawPointerScrollEvent wheel(QPointF delta, QPointF at, PointerDeviceKind kind = PointerDeviceKind::mouse)
    {
        DrawPointerScrollEvent event;
        event.scrollDelta = delta;
        event.localPosition = at;
        event.kind = kind;
        return event;
    }

    // Declared before the viewer, which is given a pointer to it, so it is built first and
    // destroyed last.
    ManualFrames frames;
    CanvasViewerController viewer{&frames};
};

TEST_F(ViewerFixture, ZoomIsLimited)
{
    // The range is 0.01 to 50. NaN is listed because it compares false with everything, so the
    // outcome depends on how the limit is written; it must come out as 50.
    const struct {
        double asked;
        double limited;
    } cases[] = {{0.001, 0.01}, {100.0, 50.0}, {std::numeric_limits<double>::quiet_NaN(), 50.0}, {2.0, 2.0}};
    for (const auto& c : cases) {
        viewer.setTargetZoom(c.asked);
        EXPECT_DOUBLE_EQ(viewer.targetZoom(), c.limited) << c.asked;
        viewer.setZoom(c.asked);
        EXPECT_DOUBLE_EQ(viewer.zoom(), c.limited) << c.asked;
    }
}

TEST_F(ViewerFixture, EasingComesToRestWithinTheTolerance)
{
    viewer.setTargetZoom(2.0);
    viewer.setTargetPosition(Pt(100, -50));
    // Runs the first easing step without a frame: x goes from 0 to 10 on its way to 100.
    flushMicrotasks();
    EXPECT_FALSE(viewer.isAtRest());
    const Matrix2D first = viewer.shownMatrix();
    EXPECT_NEAR(first.position().x(), 10.0, 1e-9) << "a tenth of the way per step";

    const int steps = frames.runUntilIdle();
    // At a tenth of the remaining way per step, 100 pixels shrink to about 0.5 after 50 steps (0.9
    // to the power 50 is about 0.005), still far outside the tolerance of 1e-4.
    EXPECT_GT(steps, 50);
    EXPECT_TRUE(frames.pendingCount() == 0) << "nothing runs once the view is at rest";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(viewer.shownMatrix().entry(r, c), viewer.targetMatrix().entry(r, c), 1e-4);
    EXPECT_NEAR(viewer.zoom(), 2.0, 1e-4);
}

TEST_F(ViewerFixture, OneEasingChainRunsAtATime)
{
    // A burst of targets advances the shown view by one step per frame, not one per target.
    for (int i = 1; i <= 5; ++i) {
        viewer.setTargetPosition(Pt(100.0 * i, 0));
        // Flushed for each target, so that every change gets its chance to start a chain of its
        // own; the single pending callback shows that the later ones joined the first.
        flushMicrotasks();
    }
    EXPECT_EQ(frames.pendingCount(), 1u);
    frames.runFrame();
    EXPECT_EQ(frames.pendingCount(), 1u);
}

TEST_F(ViewerFixture, WheelZoomKeepsThePointUnderThePointer)
{
    const struct {
        QPointF at;
        QPointF delta;
        double zoom;
    } cases[] = {
        {{400, 300}, {0, 100}, 1 / 1.1},   // a notch toward the user zooms out about the centre
        {{0, 0}, {0, 100}, 1 / 1.1},       // ... and about a corner
        {{799, 1}, {0, -100}, 1.1},        // a notch away zooms in
        {{200, 500}, {0.05, 100}, 1 / 1.1} // a mouse's tiny horizontal part still zooms
    };
    for (const auto& c : cases) {
        // Puts the view back for each case, since the zoom and position left by the one before
        // would change both expectations.
        viewer.setZoom(1.0);
        viewer.setPosition(Pt(30, -20));
        frames.runUntilIdle();
        // Taken while the view is at rest. For the corner (0, 0) at zoom 1 and position (30, -20)
        // this is (-430, -280); zooming out by 1.1 keeps it there only if the position's x moves
        // from 30 to about -9.1.
        const Pt before = viewer.worldToScene(c.at);
        EXPECT_TRUE(viewer.onPointerScroll(wheel(c.delta, c.at)));
        frames.runUntilIdle();
        EXPECT_NEAR(viewer.zoom(), c.zoom, 1e-4);
        EXPECT_TRUE(ptNear(viewer.worldToScene(c.at), before, 1e-3)) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(ViewerFixture, HorizontalWheelAndOtherDevicesPan)
{
    // At zoom 2 a delta wrongly taken in page coordinates would move the content by 60 instead of
    // 30.
    viewer.setZoom(2.0);
    frames.runUntilIdle();
    const QPointF before = viewer.sceneToWorld(Pt(10, 10));
    viewer.onPointerScroll(wheel({30, 0}, {400, 300}));
    // The same vertical direction that zooms for a mouse pans for a trackpad.
    viewer.onPointerScroll(wheel({0, 12}, {400, 300}, PointerDeviceKind::trackpad));
    frames.runUntilIdle();
    EXPECT_NEAR(viewer.zoom(), 2.0, 1e-4);
    const QPointF after = viewer.sceneToWorld(Pt(10, 10));
    EXPECT_NEAR(after.x() - before.x(), 30.0, 1e-3) << "the content moves by the delta in view pixels";
    EXPECT_NEAR(after.y() - before.y(), 12.0, 1e-3);
}

TEST_F(ViewerFixture, WheelAtTheMaximumChangesNothing)
{
    viewer.setZoom(50.0);
    frames.runUntilIdle();
    const Matrix2D before = viewer.targetMatrix();
    viewer.onPointerScroll(wheel({0, -100}, {10, 10}));
    // The whole matrix is compared, not just the zoom: with the zoom held at 50, a position still
    // corrected for a step to 55 would make the page drift.
    EXPECT_TRUE(viewer.targetMatrix().entriesEqual(before));
}

TEST_F(ViewerFixture, WorldAndSceneMapBackAndForth)
{
    viewer.setZoom(0.37);
    viewer.setPosition(Pt(-123.5, 77.25));
    for (const Pt p : {Pt(0, 0), Pt(1920, 1080), Pt(-55.5, 3.25)})
        EXPECT_TRUE(ptNear(viewer.worldToScene(viewer.sceneToWorld(p)), p, 1e-9));
}

TEST(ViewerFit, FitsTheNodeWithAMarginAndCentresIt)
{
    ManualFrames frames;
    CanvasViewerController viewer(&frames);
    viewer.setViewportSize(QSizeF(800, 600));
    // The margin is 20 page units on each side: 800 / (760 + 40) and 600 / (560 + 40) both give
    // zoom 1, and the node's centre (380, 280) then needs the position (-380, -280).
    auto node = test::rectangle(760, 560);
    viewer.zoomTo(node, false);
    EXPECT_DOUBLE_EQ(viewer.zoom(), 1.0);
    EXPECT_TRUE(ptNear(viewer.position(), Pt(-380, -280)));
    EXPECT_TRUE(viewer.isAtRest()) << "an immediate fit moves both matrices";
}

TEST(ViewerFit, AFitAskedBeforeLayoutWaitsForTheFirstSize)
{
    ManualFrames frames;
    CanvasViewerController viewer(&frames);
    auto node = test::rectangle(760, 560);
    viewer.zoomTo(node);
    EXPECT_DOUBLE_EQ(viewer.zoom(), 1.0);
    viewer.setViewportSize(QSizeF(0, 0));
    // One side of zero is enough to make the size empty.
    viewer.setViewportSize(QSizeF(400, 0));
    EXPECT_TRUE(ptNear(viewer.position(), Pt(0, 0))) << "an empty size keeps the fit waiting";

    // 1600 / (760 + 40) and 1200 / (560 + 40) both give 2, which also shows that the margin grows
    // with the zoom.
    viewer.setViewportSize(QSizeF(1600, 1200));
    EXPECT_DOUBLE_EQ(viewer.zoom(), 2.0) << "applied at once, without easing";
    EXPECT_TRUE(viewer.isAtRest());
    viewer.setPosition(Pt(5, 5));
    viewer.setViewportSize(QSizeF(800, 600));
    EXPECT_TRUE(ptNear(viewer.position(), Pt(5, 5))) << "a later layout does not fit again";
}

TEST(ViewerFit, ALimitedZoomStillCentresTheNode)
{
    ManualFrames frames;
    CanvasViewerController viewer(&frames);
    viewer.setViewportSize(QSizeF(800, 600));
    // The fit alone would ask for about 0.0006, far below the lower limit, so the node overflows
    // the viewport. The position has to be worked out from the limited zoom, or the centre would
    // miss (400, 300).
    auto huge = test::rectangle(1e6, 1e6, Pt(100, 100));
    viewer.zoomTo(huge, false);
    EXPECT_DOUBLE_EQ(viewer.zoom(), 0.01);
    const QPointF centre = viewer.sceneToWorld(Pt(100 + 5e5, 100 + 5e5));
    EXPECT_NEAR(centre.x(), 400.0, 1e-6);
    EXPECT_NEAR(centre.y(), 300.0, 1e-6);
}

TEST_F(ViewerFixture, AutomaticScrollingRampsUpNearTheEdges)
{
    const struct {
        double x;
        double pixelsPerFrame;
    } cases[] = {{790, 5.0}, {800, 10.0}, {900, 10.0}, {750, 0.0}};
    for (const auto& c : cases) {
        viewer.setZoom(1.0);
        viewer.setPosition(Pt(0, 0));
        // The speed depends on how near the pointer is to the edge and stays at 10 from the edge
        // outwards, even at 900, beyond the viewport.
        viewer.scrollToFocusPoint(QPointF(c.x, 300));
        for (int i = 0; i < 3; ++i)
            frames.runFrame();
        // Stops the scrolling before the frames below run until idle; otherwise the target would
        // keep moving with every frame.
        viewer.onPointerPanZoomEnd();
        // Reads the target because the shown view lags behind it. At x = 790 three frames give
        // -15: the content moves left when the pointer is near the right edge.
        EXPECT_NEAR(viewer.targetMatrix().position().x(), -3 * c.pixelsPerFrame, 1e-9) << c.x;
        frames.runUntilIdle();
        EXPECT_FALSE(viewer.scrollDirection().has_value());
    }
}

TEST_F(ViewerFixture, PanZoomGesture)
{
    DrawPointerPanZoomMoveEvent move;
    move.delta = Pt(5, 5);
    EXPECT_FALSE(viewer.onPointerPanZoomUpdate(move)) << "no gesture is running";
    EXPECT_FALSE(viewer.onPointerPanZoomEnd());

    viewer.scrollToFocusPoint(QPointF(799, 300));
    EXPECT_FALSE(viewer.onPointerPanZoomEnd()) << "no gesture, yet the scrolling stops";
    EXPECT_FALSE(viewer.scrollDirection().has_value());

    EXPECT_TRUE(viewer.onPointerPanZoomStart());
    EXPECT_TRUE(viewer.onPointerPanZoomUpdate(move));
    EXPECT_TRUE(ptNear(viewer.targetMatrix().position(), Pt(5, 5)));
    // A pinch turns the gesture into a zoom about the focal point.
    move.scale = 2.0;
    // Without a delta, only the scale and the focal point act on the view.
    move.delta = Pt();
    move.localFocalPoint = QPointF(400, 300);
    EXPECT_TRUE(viewer.onPointerPanZoomUpdate(move));
    EXPECT_DOUBLE_EQ(viewer.targetZoom(), 2.0);
    move.scale = 3.0;
    viewer.onPointerPanZoomUpdate(move);
    // Counting from the previous update instead would give 2 times 3, a zoom of 6.
    EXPECT_DOUBLE_EQ(viewer.targetZoom(), 3.0) << "the scale counts from the gesture's start";
    EXPECT_TRUE(viewer.onPointerPanZoomEnd());
}

} // namespace
} // namespace vandrel
