// Entry of the tests that need Qt itself on xcb: a private X server starts before the application
// object, so Qt's own connection, screens and tray are the ones under test. Listing the tests (as
// the build does) needs no server.
#include "desktop_server.h"
#include "platform/ui_application.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace vandrel::test {
namespace {
XvfbServer* g_server = nullptr;
}

XvfbServer& desktopServer()
{
    return *g_server;
}

} // namespace vandrel::test

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    vandrel::test::usePrivateHome(home.path());

    std::unique_ptr<vandrel::test::XvfbServer> server;
    if (GTEST_FLAG_GET(list_tests)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        vandrel::test::XvfbServer::Options options;
        options.width = 3840;
        options.height = 1080;
        options.monitors = {{"LEFT", 0, 0, 1920, 1080, true}, {"RIGHT", 1920, 0, 1920, 1080, false}};
        options.tray = true;
        server = std::make_unique<vandrel::test::XvfbServer>(options);
        if (!server->isRunning()) {
            std::fprintf(stderr, "The private X server did not start\n");
            return 1;
        }
        qputenv("DISPLAY", server->display().toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
        vandrel::test::g_server = server.get();
    }
    vandrel::UiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
