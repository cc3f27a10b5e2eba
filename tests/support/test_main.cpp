// Test entry: Qt on the offscreen platform (also when ctest lists the tests at build time, which
// happens without the test environment), private user folders, no session bus, and the application
// object whose event dispatch drains immediate tasks.
#include "platform/ui_application.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    if (!qEnvironmentVariableIsSet("VANDREL_TEST_KEEP_HOME"))
        vandrel::test::usePrivateHome(home.path());
    // Neither the caller's session bus (its desktop's settings would leak into the tests) nor one
    // that dbus-launch would start for a connection without an address: an address where no bus
    // listens. Tests that need a bus start one of their own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir(home.path()).filePath("no-session-bus").toUtf8());

    testing::InitGoogleTest(&argc, argv);
    vandrel::UiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
