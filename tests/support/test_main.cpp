// Test entry: Qt on the offscreen platform (also when ctest lists the tests at build time, which
// happens without the test environment), private user folders, and the application object whose
// event dispatch drains immediate tasks.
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

    testing::InitGoogleTest(&argc, argv);
    vandrel::UiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
