// Entry of the tests that need Qt itself on xcb: a private X server starts before the application
// object, so Qt's own connection, screens and tray are the ones under test. Listing the tests (as
// the build does) needs no server.
#include "desktop_server.h"
#include "platform/ui_application.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());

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
