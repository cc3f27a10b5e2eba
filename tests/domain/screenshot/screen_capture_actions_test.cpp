/*
 * Checks the actions for the pointer, the capture and the permission against the fixture's capture
 * object, whose fields a test sets beforehand and reads afterwards. The actions reach the platform
 * through front, so the last test can swap it while the actions stay the same.
 */
#include "screenshot_fixture.h"

namespace vandrel {
namespace {

using ScreenCaptureActionsTest = test::ScreenshotFixture;

TEST_F(ScreenCaptureActionsTest, MovingThePointerAddsToWhereItIs)
{
    capture->pointer = {100, 100};
    EXPECT_TRUE(actions->moveMousePosition()->call(MoveMousePositionActionParams{5, -3}));
    // The parameters are offsets: 100 + 5 = 105 and 100 - 3 = 97.
    EXPECT_EQ(capture->moved, (std::vector<MousePosition>{{105, 97}}));
    capture->moves = false;
    EXPECT_FALSE(actions->moveMousePosition()->call(MoveMousePositionActionParams{1, 1}));
    const PointInt position = actions->getMousePosition()->call();
    EXPECT_EQ(position.x(), 100);
    EXPECT_EQ(position.y(), 100);
}

TEST_F(ScreenCaptureActionsTest, ATakenScreenshotHoldsTheDisplaysAndTheImage)
{
    DisplayInfo left;
    left.id = 1;
    left.size = {1920, 1080};
    left.isPrimary = true;
    // Copies the size from the left display, then is placed at x = 1920, where that display ends.
    DisplayInfo right = left;
    right.id = 2;
    right.position = {1920, 0};
    right.isPrimary = false;
    capture->displays = {left, right};
    capture->image = pattern(64, 18);
    const auto screenshot = resultOf(actions->takeScreenshot()->call());
    ASSERT_TRUE(screenshot.isSuccess());
    EXPECT_EQ(screenshot.value()->displays(), capture->displays);
    EXPECT_EQ(screenshot.value()->image(), capture->image);

    capture->image = QImage();
    // The empty image makes call() itself throw; no future is returned that could carry the error.
    EXPECT_THROW(actions->takeScreenshot()->call(), ScreenCaptureFailedExcept);
}

TEST_F(ScreenCaptureActionsTest, ThePermissionCheckAnswersTrueOrFails)
{
    EXPECT_TRUE(actions->checkScreenCapturePermission()->call());
    // The platform's own error must come through, not an answer of false.
    capture->permissionFails = true;
    EXPECT_THROW(actions->checkScreenCapturePermission()->call(), std::runtime_error);
}

TEST_F(ScreenCaptureActionsTest, WithoutACapturePlatformTheActionsFailAsNotImplemented)
{
    front->setPlatform(std::make_shared<ScreenCapturePlaceholder>());
    EXPECT_THROW(actions->takeScreenshot()->call(), ScreenCaptureNotImplementedExcept);
    EXPECT_THROW(actions->checkScreenCapturePermission()->call(), ScreenCaptureNotImplementedExcept);
    EXPECT_THROW(actions->moveMousePosition()->call(MoveMousePositionActionParams{1, 1}),
                 ScreenCaptureNotImplementedExcept);
}

} // namespace
} // namespace vandrel
