#include "app/app_window.h"
#include "app/services/tray_service.h"
#include "app/services/updater_service.h"
#include "core/async/run_unawaited.h"
#include "data/database_server.h"
#include "host/host_entry.h"
#include "platform/multi_window_registry.h"
#include "platform/multi_window_plugin.h"
#include "resources/asset_bundle.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QStandardPaths>

namespace vandrel::test {
namespace {

TEST(FlavorTest, TheSettingNamesTheFlavourExactlyElseDevelopment)
{
    const std::vector<std::pair<std::string, AppFlavor>> cases = {
        {"production", AppFlavor::production}, {"development", AppFlavor::development},
        {"Production", AppFlavor::development}, {"", AppFlavor::development}, {"staging", AppFlavor::development}};
    for (const auto& [setting, flavor] : cases)
        EXPECT_EQ(flavorFromSetting(setting), flavor) << setting;

    const auto production = makeFlavor(AppFlavor::production);
    const auto development = makeFlavor(AppFlavor::development);
    EXPECT_NE(dynamic_cast<const ProductionFlavor*>(production.get()), nullptr);
    EXPECT_NE(dynamic_cast<const DevelopmentFlavor*>(development.get()), nullptr);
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
    EXPECT_THROW(value.set(std::make_shared<int>(5)), std::logic_error);
    EXPECT_EQ(value.get(), 4);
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

// The real start-up of windows in process (offscreen): the host's windows and plug-ins, the
// application entry, a root view that initialises the configuration as the application root does.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assets the set-up installs (the tray icon) are the application's compiled-in resources.
        ASSERT_TRUE(loadAppAssets());

        context = std::make_unique<HostContext>(programFolder, false);
        EngineRuntime& runtime = context->runtime;
        AppStartup startup;
        startup.rootView = [](std::shared_ptr<AppConfiguration> configuration) {
            runUnawaited(configuration->init(), "init");
            return std::make_unique<QWidget>();
        };
        runtime.setEntryResolver([startup](const EngineProject&) -> EngineEntry {
            return [startup](Engine& engine) { return AppWindow::run(engine, startup); };
        });
        runtime.windows().setWindowCreatedCallback([this](int id, std::vector<std::string> arguments) {
            return std::shared_ptr<IPluginWindow>(createSecondaryWindow(*context, id, std::move(arguments)));
        });
        main = std::make_unique<EngineHostWindow>(runtime, 0, buildEngineProject(programFolder, {}));
        ASSERT_TRUE(main->openWindow("vandrel", {10, 10}, {1280, 720}));
    }

    void TearDown() override
    {
        main.reset();
        context.reset();
        settle();
        DatabaseServer::drainAll();
    }

    AppWindow* app(int id = 0) const
    {
        if (id == 0)
            return AppWindow::of(main->engine());
        MultiWindowPlugin* plugin = context->runtime.windows().plugin(id);
        return plugin ? AppWindow::of(&plugin->engine()) : nullptr;
    }

    // The window's configuration once its set-up has run.
    AppConfiguration* initialised(int id = 0)
    {
        AppConfiguration* found = nullptr;
        waitFor([&] {
            AppWindow* window = app(id);
            found = window && window->configuration() ? window->configuration().get() : nullptr;
            return found && found->setupResult().has_value();
        }, 15000);
        return found && found->setupResult().has_value() ? found : nullptr;
    }

    QString programFolder = tempFolder();
    std::unique_ptr<HostContext> context;
    std::unique_ptr<EngineHostWindow> main;
};

TEST_F(StartupTest, TheMainWindowStartsWithItsTrayUpdaterAndDatabase)
{
    AppConfiguration* configuration = initialised();
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(app()->isStarted());
    EXPECT_TRUE(configuration->isMainWindow());
    EXPECT_EQ(configuration->flavor(), buildFlavor());
    ServiceProvider& services = configuration->serviceProvider();
    EXPECT_NE(dynamic_cast<TrayService*>(services.trayService().get()), nullptr);
    EXPECT_NE(dynamic_cast<UpdaterService*>(services.updaterService().get()), nullptr);
    EXPECT_TRUE(configuration->setupResult()->isSuccess())
        << configuration->setupResult()->errorCase().except().toString();

    // The database of the user's documents folder, at the current schema.
    DatabaseServer::drainAll();
    const QString file =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("app.sqlite");
    ASSERT_TRUE(QFileInfo::exists(file));
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 7);

    // One group per kind, a new action per request; the set-up made the screenshot group.
    ActionProvider& actions = configuration->actionProvider();
    EXPECT_EQ(&actions.app(), &actions.app());
    EXPECT_NE(actions.app().setHotKey(), actions.app().setHotKey());
    EXPECT_TRUE(actions.hasScreenshotActions());
    EXPECT_EQ(configuration->repositoryProvider().app()->packageInfoObs.peek()->version, configuration->serviceProvider().packageInfo().version);
    EXPECT_TRUE(runTask(configuration->init()).failed()) << "the configuration is initialised once";
}

TEST_F(StartupTest, ACaptureWindowHasNoTrayNorUpdaterButEveryAction)
{
    ASSERT_NE(initialised(), nullptr);
    auto opened = runTask(app()->configuration()->serviceProvider().windowService()->openWindow(), 15000);
    ASSERT_TRUE(opened.done && !opened.failed()) << opened.errorText();
    AppConfiguration* capture = initialised(1);
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->isMainWindow());
    EXPECT_NE(dynamic_cast<TrayServiceEmpty*>(capture->serviceProvider().trayService().get()), nullptr);
    EXPECT_NE(dynamic_cast<UpdaterServiceEmpty*>(capture->serviceProvider().updaterService().get()), nullptr);

    ActionProvider& actions = capture->actionProvider();
    AppActions& appActions = actions.app();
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
