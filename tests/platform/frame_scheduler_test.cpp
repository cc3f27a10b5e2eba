/*
 * Checks when a callback handed to the scheduler runs: never inside the scheduling call for a
 * hidden widget, after a paint for an exposed one, and still if the widget is hidden first.
 */
#include "platform/frame_scheduler.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vandrel::test {
namespace {


TEST(FrameScheduler, HiddenWindowRunsCallbacksOnTheNextTurn)
{
    QWidget view;
    FrameScheduler frames(&view);
    int runs = 0;
    frames.scheduleAfterNextFrame([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    settle();
    EXPECT_EQ(runs, 1);
}

TEST(FrameScheduler, VisibleWindowRunsCallbacksAfterItsNextPaint)
{
    QWidget view;
    view.resize(100, 100);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    // Lets events left from showing the window run first, so they don't add to the count.
    settle();
    PaintCounter count;
    view.installEventFilter(&count);
    FrameScheduler frames(&view);
    // -1 means not run yet; a callback run before any paint stores 0, which ends the wait but
    // fails the check below.
    int paintsAtRun = -1;
    frames.scheduleAfterNextFrame([&] { paintsAtRun = count.paints; });
    ASSERT_TRUE(waitFor([&] { return paintsAtRun >= 0; }));
    EXPECT_GE(paintsAtRun, 1);

    // Hidden before it paints: the callback still runs.
    bool ran = false;
    frames.scheduleAfterNextFrame([&] { ran = true; });
    view.hide();
    EXPECT_TRUE(waitFor([&] { return ran; }));
}

} // namespace
} // namespace vandrel::test
