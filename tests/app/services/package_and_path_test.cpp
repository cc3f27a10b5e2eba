/*
 * Checks the version data and the folder paths that the two services report against the build's
 * expected values, the environment and Qt.
 */
#include "app/services/package_info_service.h"
#include "app/services/path_service.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace vandrel {
namespace {

TEST(PackageInfoService, ReportsTheBuildsVersion)
{
    PackageInfoService service;
    const PackageInfo info = test::awaitTask(service.loadPackageInfo());
    EXPECT_EQ(info.version, EXPECTED_VERSION);
    EXPECT_EQ(info.buildNumber, EXPECTED_BUILD_NUMBER);
}

TEST(PathService, FoldersFollowTheDesktopsVariables)
{
    PathService service;
    const QString data = test::awaitTask(service.getAppDataPath());
    EXPECT_TRUE(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << data.toStdString();
    // The application name must end the path, which keeps this program's data in a folder of its
    // own under the data home.
    EXPECT_TRUE(data.endsWith(QCoreApplication::applicationName())) << data.toStdString();
    const QString temp = test::awaitTask(service.getAppTempPath());
    EXPECT_EQ(temp, QDir::tempPath());
}

} // namespace
} // namespace vandrel
