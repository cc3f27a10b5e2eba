#include "support/xvfb_server.h"

#include <gtest/gtest.h>

namespace vandrel::test {
namespace {

// The private X server the end-to-end and X11 tests stand on: it starts, answers X clients and
// splits the screen into monitors.
TEST(XvfbServer, StartsWithMonitors)
{
    XvfbServer::Options options;
    options.width = 3840;
    options.height = 1080;
    options.monitors = {{"LEFT", 0, 0, 1920, 1080, true}, {"RIGHT", 1920, 0, 1920, 1080, false}};
    XvfbServer x(options);
    ASSERT_TRUE(x.isRunning());
    bool ok = false;
    const QString monitors = x.run("xrandr", {"--listmonitors"}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(monitors.contains("Monitors: 2")) << monitors.toStdString();
    EXPECT_TRUE(monitors.contains("*LEFT")) << monitors.toStdString();
    EXPECT_TRUE(monitors.contains("1920/508x1080/285+1920+0")) << monitors.toStdString();
}

} // namespace
} // namespace vandrel::test
