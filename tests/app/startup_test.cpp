#include "app/services/tray_service.h"
#include "app/services/updater_service.h"
#include "platform/engine_runtime.h"
#include "support/app_window_fixture.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QStandardPaths>

namespace vandrel::test {
namespace {

TEST(FlavorTest, TheSettingNamesTheFlavourExactlyElseDevelopment)
{
    // The match is exact and case-sensitive, so Production with a capital falls back to
    // development, as do an empty and an unknown setting. A mistyped build setting thus never
    // yields a production build.
    const std::vector<std::pair<std::string, AppFlavor>> cases = {
        {"production", AppFlavor::production}, {"development", AppFlavor::development},
        {"Production", AppFlavor::development}, {"", AppFlavor::development}, {"staging", AppFlavor::development}};
    for (const auto& [setting, flavor] : cases)
        EXPECT_EQ(flavorFromSetting(setting), flavor) << setting;

    const auto production = makeFlavor(AppFlavor::production);
    const auto development = makeFlavor(AppFlavor::development);
    EXPECT_NE(dynamic_cast<const ProductionFlavor*>(production.get()), nullptr);
    EXPECT_NE(dynamic_cast<const DevelopmentFlavor*>(development.get()), nullptr);
    // Production checks once a day, 86400 seconds, and development once an hour, 3600.
    EXPECT_EQ(production->updateIntervalSeconds(), 86400);
    EXPECT_EQ(development->updateIntervalSeconds(), 3600);
    EXPECT_EQ(production->updateFeedFile(), "appcast.xml");
    EXPECT_EQ(development->updateFeedFile(), "appcast_dev.xml");
    EXPECT_EQ(production->tracesSampleRate(), 0.1);
    EXPECT_EQ(development->tracesSampleRate(), 1.0);
    EXPECT_EQ(production->environment(), "production");
    EXPECT_EQ(development->environment(), "development");
    EXPECT_FALSE(production->crashReportDebug());
    EXPECT_TRUE(development->crashReportDebug());
}

TEST(SetOnceTest, ReadBeforeSetAndSetTwiceAreErrors)
{
    SetOnce<int> value("The value");
    EXPECT_THROW(value.get(), std::logic_error);
    value.set(std::make_shared<int>(4));
    EXPECT_EQ(value.get(), 4);
    // The second set must throw and also leave the first value in place, so code that already read
    // the 4 does not disagree with later readers.
    EXPECT_THROW(value.set(std::make_shared<int>(5)), std::logic_error);
    EXPECT_EQ(value.get(), 4);
}

TEST(EngineRuntimeTest, WindowsShareAnObjectByKey)
{
    EngineRuntime runtime;
    int made = 0;
    // Counts its calls, so the test can tell an object that was found from one that was made again
    // with the same value of 7.
    auto make = [&] {
        ++made;
        return std::make_shared<int>(7);
    };
    std::shared_ptr<int> first = runtime.shared<int>("grabber", make);
    std::shared_ptr<int> second = runtime.shared<int>("grabber", make);
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    // The null result comes back to the caller but is not remembered under the key, so the next
    // request with a working factory succeeds.
    EXPECT_EQ(runtime.shared<int>("none", [] { return std::shared_ptr<int>(); }), nullptr);
    EXPECT_NE(runtime.shared<int>("none", make), nullptr) << "a factory that gave none is asked again";
}

TEST(AppPluginsTest, AFailingRegistrationIsReportedAndTheNextOneRegisters)
{
    std::vector<std::string> order;
    const std::vector<std::string> registered = registerAppPlugins({
        {"First", [&] { order.push_back("first"); }},
        {"Broken", [&] { throw std::runtime_error("no device"); }},
        {"Last", [&] { order.push_back("last"); }},
    });
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(registered, (std::vector<std::string>{"First", "Last"}));
}

class StartupTest : public AppWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before start is called, since start is its method and
        // relies on that state.
        AppWindowFixture::SetUp();
        start();
    }
};

TEST_F(StartupTest, TheMainWindowStartsWithItsTrayUpdaterAndDatabase)
{
    AppConfiguration* configuration = initialised();
    // Stops the test here if start-up produced no configuration, because the pointer is
    // dereferenced from the next lines on.
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(app()->isStarted());
    EXPECT_TRUE(configuration->isMainWindow());
    EXPECT_EQ(configuration->flavor(), buildFlavor());
    ServiceProvider& services = configuration->serviceProvider();
    EXPECT_NE(dynamic_cast<TrayService*>(services.trayService().get()), nullptr);
    EXPECT_NE(dynamic_cast<UpdaterService*>(services.updaterService().get()), nullptr);
    // On failure the set-up's own error is printed, which says more than the bare false.
    EXPECT_TRUE(configuration->setupResult()->isSuccess())
        << configuration->setupResult()->errorCase().except().toString();

    // The database of the user's documents folder, at the current schema.
    DatabaseServer::drainAll();
    const QString file =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("app.sqlite");
    ASSERT_TRUE(QFileInfo::exists(file));
    // Opened read-only, so the test can neither create the file nor alter its schema while looking
    // at it.
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 7);

    // One group per kind, a new action per request; the set-up made the screenshot group.
    ActionProvider& actions = configuration->actionProvider();
    // Comparing addresses shows that the group is one object, while two requests for an action
    // give two different ones.
    EXPECT_EQ(&actions.app(), &actions.app());
    EXPECT_NE(actions.app().setHotKey(), actions.app().setHotKey());
    EXPECT_TRUE(actions.hasScreenshotActions());
    EXPECT_EQ(configuration->repositoryProvider().app()->packageInfoObs.peek()->version, configuration->serviceProvider().packageInfo().version);
    // Start-up has already run init once, so this second call has to fail and not build the
    // services again.
    EXPECT_TRUE(runTask(configuration->init()).failed()) << "the configuration is initialised once";
}

TEST_F(StartupTest, ACaptureWindowHasNoTrayNorUpdaterButEveryAction)
{
    ASSERT_NE(initialised(), nullptr);
    // The capture window is opened from a main window that is already initialised, so the order of
    // these steps matters. Its configuration is then fetched with index 1.
    ASSERT_TRUE(openCaptureWindow());
    AppConfiguration* capture = initialised(1);
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->isMainWindow());
    // The empty services are real objects, so code shared by both kinds of window can call them
    // without asking which window it is in.
    EXPECT_NE(dynamic_cast<TrayServiceEmpty*>(capture->serviceProvider().trayService().get()), nullptr);
    EXPECT_NE(dynamic_cast<UpdaterServiceEmpty*>(capture->serviceProvider().updaterService().get()), nullptr);

    ActionProvider& actions = capture->actionProvider();
    AppActions& appActions = actions.app();
    // Each getter has to give a non-null action. The chain stops at the first null, so a failure
    // tells which group is incomplete but not which action.
    EXPECT_TRUE(appActions.setup() && appActions.setupTrayMenu() && appActions.exitApp() && appActions.showApp() &&
                appActions.setWindowOptions() && appActions.setThemeBrightness() && appActions.setLocale() &&
                appActions.setLayoutConfiguration() && appActions.setScreenshotDirectory() &&
                appActions.setHotKey() && appActions.unsetHotKey() && appActions.showCursor() &&
                appActions.checkUpdates());
    WindowActions& window = actions.window();
    EXPECT_TRUE(window.minimize() && window.maximize() && window.unmaximize() && window.hide() &&
                window.dragStart() && window.resizeStart() && window.focus() && window.create() &&
                window.close() && window.invoke());
    EXPECT_TRUE(actions.tools().addColors() && actions.tools().setColorFormat());
    EXPECT_TRUE(actions.file().saveTempFile() && actions.file().pickImageDialog() && actions.file().saveFileDialog() &&
                actions.file().selectDirectoryDialog());
    ScreenshotActions& screenshot = actions.screenshot();
    EXPECT_TRUE(screenshot.takeScreenshot() && screenshot.saveScreenshots() && screenshot.deleteScreenshots());
}

} // namespace
} // namespace vandrel::test
