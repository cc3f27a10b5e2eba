/*
 * Tests screen capture first without a platform, where most calls throw, and then with the X11
 * platform on an Xvfb server that has two monitors side by side. The fixture starts the server,
 * opens a connection to it and installs the platform with a lookup that supplies work area and
 * scale for one monitor. The capture tests paint a known pattern on the root window over that same
 * connection and expect exactly that image back. The area arithmetic is tested with plain numbers
 * and needs no server.
 */
#include "platform/x11/x11_connection.h"
#include "screen_capture/screen_capture_service.h"
#include "screen_capture/screen_capture_x11.h"
#include "support/xvfb_server.h"
#include "x11_test_support.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

// Sets the geometry alone; the other fields keep the defaults of DisplayInfo.
DisplayInfo display(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    DisplayInfo d;
    d.position = {x, y};
    d.size = {w, h};
    return d;
}

TEST(ScreenCapture, PlaceholderFailsAsNotImplemented)
{
    ScreenCapture front;
    try {
        front.getDisplayInfoList();
        // Reached only when nothing was thrown. FAIL() records the failure and returns, so the
        // handler below cannot swallow it; the try block is there because the message is checked
        // too.
        FAIL();
    } catch (const Except& e) {
        EXPECT_EQ(e.message(), "getDisplayInfoList() has not been implemented.");
    }
    EXPECT_THROW(front.captureScreen({display(0, 0, 10, 10)}), ScreenCaptureNotImplementedExcept);
    EXPECT_THROW(front.getMousePosition(), ScreenCaptureNotImplementedExcept);
    EXPECT_THROW(front.checkScreenCapturePermission(), ScreenCaptureNotImplementedExcept);
    EXPECT_FALSE(front.setMousePosition(10, 10)) << "moving the pointer answers false instead of failing";
    EXPECT_EQ((MousePosition{3, -4}).toString(), "MousePosition{x: 3, y: -4}");
}

TEST(ScreenCapture, AreaStartsAtTheSmallestCornerTakenApart)
{
    const QSize root(5760, 1280);
    // The size comes from the root, not from the displays: one display of 1920x1080 still gives
    // 5760x1280.
    EXPECT_EQ(virtualScreenArea({display(0, 0, 1920, 1080)}, root), QRect(0, 0, 5760, 1280));
    // The left edge -1920 comes from the second display and the top edge -200 from the third, so
    // the corner (-1920, -200) belongs to neither of them.
    EXPECT_EQ(virtualScreenArea({display(0, 0, 1920, 1080), display(-1920, 100, 1920, 1080), display(1920, -200, 1920, 1280)},
                                root),
              QRect(-1920, -200, 5760, 1280));
    try {
        virtualScreenArea({}, root);
        FAIL() << "an empty list fails before anything is grabbed";
    } catch (const Except& e) {
        EXPECT_EQ(e.message(), "No element");
    }
}

class ScreenCaptureX11Test : public testing::Test {
protected:
    void SetUp() override
    {
        test::XvfbServer::Options options = test::screenOptions(3840, 1080);
        options.monitors = {{"LEFT", 0, 0, 1920, 1080, true}, {"RIGHT", 1920, 0, 1920, 1080, false}};
        server = std::make_unique<test::XvfbServer>(options);
        // A fatal failure here leaves SetUp before the connection is tried, and the test body is
        // then skipped.
        ASSERT_TRUE(server->isRunning());
        x = X11Connection::open(server->display().toLocal8Bit());
        // The window system's word on the right monitor: a panel on top, 150 % scale.
        auto lookup = [](const QString& name, const QRect&) -> std::optional<MonitorMetrics> {
            // The panel takes the top 36 rows, which leaves 1080 - 36 = 1044 for the work area.
            // LEFT gets no answer, which exercises the fallback.
            if (name == "RIGHT")
                return MonitorMetrics{QRect(1920, 36, 1920, 1044), 1.5};
            return std::nullopt;
        };
        front.setPlatform(std::make_shared<ScreenCaptureX11>(x, lookup));
    }

    // Members are destroyed in reverse order, so the front and the connection are released before
    // the server they talk to stops.
    std::unique_ptr<test::XvfbServer> server;
    std::shared_ptr<X11Connection> x;
    ScreenCapture front;
};

TEST_F(ScreenCaptureX11Test, ListsMonitorsInPhysicalPixels)
{
    const std::vector<DisplayInfo> displays = front.getDisplayInfoList();
    ASSERT_EQ(displays.size(), 2u);
    const DisplayInfo& left = displays[0];
    const DisplayInfo& right = displays[1];
    EXPECT_EQ(left.name, "LEFT");
    EXPECT_TRUE(left.isPrimary);
    EXPECT_EQ(left.position, (DisplayPosition{0, 0}));
    EXPECT_EQ(left.size, (DisplaySize{1920, 1080}));
    EXPECT_EQ(left.visiblePosition, left.position) << "without the window system's word the work area is the monitor";
    EXPECT_EQ(left.visibleSize, left.size);
    // Here dpi is a scale factor, not dots per inch: 1.0 without an answer from the lookup, 1.5
    // for the monitor that has one.
    EXPECT_DOUBLE_EQ(left.dpi, 1.0);
    EXPECT_EQ(right.name, "RIGHT");
    EXPECT_FALSE(right.isPrimary);
    EXPECT_EQ(right.position, (DisplayPosition{1920, 0}));
    EXPECT_EQ(right.visiblePosition, (DisplayPosition{1920, 36}));
    EXPECT_EQ(right.visibleSize, (DisplaySize{1920, 1044}));
    EXPECT_DOUBLE_EQ(right.dpi, 1.5);
    EXPECT_NE(left.id, right.id);
    EXPECT_NE(left.id, 0);
}

TEST_F(ScreenCaptureX11Test, CapturesTheWholeVirtualScreen)
{
    // The pattern is as large as the root, 2 x 1920 by 1080, so the comparison covers both
    // monitors and the seam between them.
    const QImage pattern = test::knownPattern(3840, 1080);
    test::paintRootPattern(*x, pattern);
    EXPECT_TRUE(front.checkScreenCapturePermission());
    const QImage shot = front.captureScreen(front.getDisplayInfoList());
    // A wrong size ends the test here, before the images are compared.
    ASSERT_EQ(shot.size(), QSize(3840, 1080));
    EXPECT_EQ(shot.format(), QImage::Format_RGB32);
    EXPECT_EQ(shot, pattern);
}

TEST_F(ScreenCaptureX11Test, AWarmUpInTheBackgroundLeavesCapturesExactAndEndsWithTheService)
{
    const QImage pattern = test::knownPattern(3840, 1080);
    test::paintRootPattern(*x, pattern);
    // A platform of its own rather than the fixture's, so that the reset at the end drops the
    // test's reference while the connection stays open in the fixture.
    auto platform = std::make_shared<ScreenCaptureX11>(x, nullptr);
    const std::vector<DisplayInfo> displays = platform->getDisplayInfoList();
    platform->warmUpInBackground();
    EXPECT_EQ(platform->captureScreen(displays), pattern) << "a capture beside the warm-up";
    // Two requests in a row, so the second may arrive while the first is still running; the
    // capture after them must still be exact.
    platform->warmUpInBackground();
    platform->warmUpInBackground();
    EXPECT_EQ(platform->captureScreen(displays), pattern);
    platform.reset(); // a warm-up may still run: the service waits for it before its grabber goes
}

TEST_F(ScreenCaptureX11Test, PointerThroughTheService)
{
    ScreenCaptureService service(front);
    // x = 2500 lies on the right monitor, whose scale is 1.5. Reading 2500 back, and not about
    // 1667, shows that pointer positions are physical pixels.
    EXPECT_TRUE(front.setMousePosition(2500, 700));
    const PointInt point = service.getMousePosition();
    EXPECT_EQ(point.x(), 2500);
    EXPECT_EQ(point.y(), 700);
    EXPECT_EQ(front.getMousePosition(), (MousePosition{2500, 700}));
}

} // namespace
} // namespace vandrel
