/*
 * Runs the application's actions over fakes for the tray, window, updater and hot keys, but with
 * real repositories on a database in a temporary folder. The fixture hands AppActions its
 * collaborators, many of them as functions that are called on demand; a test then asks the group
 * for an action, calls it, and looks at what the fake recorded, at the repository's observable and
 * at the stored row. Reading a row drains the database queue first, so writes that were not
 * awaited are seen too.
 */
#include "domain/app/app_actions.h"

#include "app_fakes.h"
#include "data/database_server.h"
#include "data_test_support.h"

namespace vandrel::test {
namespace {

class AppActionsTest : public ::testing::Test {
protected:
    AppActionsTest()
    {
        AppActions::Dependencies d;
        d.hotKeys = hotKeys;
        d.fonts = std::make_shared<FakeFonts>();
        d.packageInfo = std::make_shared<PackageInfoService>();
        d.updater = updater;
        // These functions read the fixture's members when called, so the members have to outlive
        // the group; group is declared last and is therefore destroyed first.
        d.repositories = [this] { return repositories; };
        d.tray = [this] { return tray; };
        d.window = [this] { return window; };
        d.paths = [this] { return std::make_shared<FakePaths>(folder); };
        d.ensureScreenshotActions = [this] { ++screenshotGroupsAsked; };
        d.screenCapture = [] { return std::make_shared<ScreenCapture>(); };
        d.appRepository = [this] { return repositories->app(); };
        d.windowRepository = [this] { return repositories->window(); };
        d.environment = environment;
        // The exit is written down instead of ending the test process, in the same list the tray
        // writes to, which makes the order of the two visible.
        environment->exitProcess = [this](int code) {
            calls.push_back("exit " + std::to_string(code));
        };
        tray->calls = &calls;
        group = std::make_unique<AppActions>(std::move(d));
        // The first statement creates the database file, which storedSetting opens read-only and
        // would not create itself.
        await(repositories->app()->load());
    }

    std::optional<std::string> storedSetting(const std::string& key) { return test::storedSetting(folder, key); }

    // Has to stay ahead of repositories: members are initialised in declaration order and
    // repositoriesIn reads the folder.
    QString folder = tempFolder();
    std::shared_ptr<RepositoryProvider> repositories = repositoriesIn(folder);
    std::shared_ptr<FakeHotKeys> hotKeys = std::make_shared<FakeHotKeys>();
    std::shared_ptr<FakeUpdater> updater = std::make_shared<FakeUpdater>();
    std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
    std::shared_ptr<FakeWindowService> window = std::make_shared<FakeWindowService>(true);
    std::shared_ptr<AppEnvironment> environment = std::make_shared<AppEnvironment>();
    std::vector<std::string> calls;
    int screenshotGroupsAsked = 0;
    std::unique_ptr<AppActions> group;
};

TEST_F(AppActionsTest, EveryRequestMakesANewAction)
{
    EXPECT_NE(group->setHotKey(), group->setHotKey());
    EXPECT_NE(group->setup(), nullptr);
    EXPECT_EQ(screenshotGroupsAsked, 1) << "making the set-up makes the screenshot group";
}

TEST_F(AppActionsTest, SetHotKey)
{
    const AppHotKeyItem print = hotKey(keys::printScreen);
    const AppHotKeyItem ctrlR = hotKey(PhysicalKey::letter('R'), AppHotKeyModifier::control);
    // The fake refuses just this combination, so the failed call must leave both the observable
    // list and the row untouched: the row is absent, not an empty list.
    hotKeys->taken = {print};
    EXPECT_FALSE(await(group->setHotKey()->call(print))) << "held by another program";
    EXPECT_TRUE(repositories->app()->hotKeysObs.peek().empty());
    EXPECT_EQ(storedSetting("hotKeys"), std::nullopt);

    EXPECT_TRUE(await(group->setHotKey()->call(hotKey(keys::printScreen, AppHotKeyModifier::shift))));
    EXPECT_TRUE(await(group->setHotKey()->call(ctrlR)));
    // Both hot keys carry the operation that hotKey leaves at its default, so Ctrl+R replaces
    // Shift+Print instead of joining it.
    EXPECT_EQ(repositories->app()->hotKeysObs.peek(), std::vector{ctrlR}) << "one hot key per operation";
    EXPECT_EQ(storedSetting("hotKeys"), AppHotKeyItem::listToJson({ctrlR}).dump());
}

TEST_F(AppActionsTest, UnsetHotKeyStoresTheListAndAnswersFalse)
{
    // Nothing is set yet, and still the empty list is written: the row goes from absent to [].
    EXPECT_FALSE(await(group->unsetHotKey()->call(AppHotKeyOperation::screenshot)));
    EXPECT_EQ(storedSetting("hotKeys"), "[]");
    EXPECT_EQ(hotKeys->unset, std::vector{AppHotKeyOperation::screenshot});

    ASSERT_TRUE(await(group->setHotKey()->call(hotKey(keys::printScreen))));
    EXPECT_FALSE(await(group->unsetHotKey()->call(AppHotKeyOperation::screenshot)));
    EXPECT_TRUE(repositories->app()->hotKeysObs.peek().empty());
    EXPECT_EQ(storedSetting("hotKeys"), "[]");
}

TEST_F(AppActionsTest, CheckUpdatesClearsTheShownUpdateFirst)
{
    UpdateInfo shown;
    shown.shortVersionString = "2.0.0";
    repositories->app()->setUpdateInfo(shown);
    updater->fail = true;
    // runTask keeps the outcome for inspection, so the test can go on after a failure. The fake
    // fails because the check is not silent; a silent one would pass over the fail flag.
    auto failed = runTask(group->checkUpdates()->call({}));
    EXPECT_TRUE(failed.failed()) << "the check's failure reaches the caller";
    EXPECT_EQ(repositories->app()->updateInfoObs.peek(), std::nullopt);
    EXPECT_EQ(updater->checks, std::vector{false}) << "never silent";
}

TEST_F(AppActionsTest, ExitRemovesTheIconClosesTheWindowAndEnds)
{
    window->calls.clear();
    auto exited = runTask(group->exitApp()->call());
    ASSERT_TRUE(exited.done && !exited.failed());
    std::vector<std::string> order = calls;
    EXPECT_EQ(order, (std::vector<std::string>{"tray destroy", "exit 0"}));
    EXPECT_EQ(window->calls, std::vector<std::string>{"destroy"});

    // Leaving does not depend on the icon or the window going quietly.
    calls.clear();
    tray->failDestroy = true;
    window->failDestroy = true;
    exited = runTask(group->exitApp()->call());
    EXPECT_EQ(calls, (std::vector<std::string>{"tray destroy", "exit 0"}));
}

TEST_F(AppActionsTest, SettingsActionsChangeTheObservableAtOnceAndStoreTheRow)
{
    group->setThemeBrightness()->call(AppThemeType::dark);
    group->setLocale()->call({Locale{"ru", std::nullopt}});
    ThreadReply<void> layout = group->setLayoutConfiguration()->call(R"({"root":null})");
    group->showCursor()->call(false);
    group->setScreenshotDirectory()->call("/tmp/shots");
    std::shared_ptr<AppRepository> app = repositories->app();
    // These checks come before the test's first await, so the values must have been set inside the
    // calls themselves.
    EXPECT_EQ(app->themeObs.peek(), AppThemeType::dark);
    EXPECT_EQ(app->localeObs.peek(), (Locale{"ru", std::nullopt}));
    EXPECT_FALSE(app->cursorShowObs.peek());
    EXPECT_EQ(app->screenshotDirectoryObs.peek(), QString("/tmp/shots"));
    await(layout);
    EXPECT_EQ(storedSetting("theme"), "dark");
    EXPECT_EQ(storedSetting("locale"), "ru");
    EXPECT_EQ(storedSetting("layoutConfiguration"), R"({"root":null})");
    EXPECT_EQ(storedSetting("screenshotDirectory"), "/tmp/shots");
}

TEST_F(AppActionsTest, WindowActionsReachTheWindowService)
{
    WinOptions options;
    options.opacity = 0.0;
    await(group->setWindowOptions()->call({options}));
    ShowAppActionParams show;
    show.options = options;
    await(group->showApp()->call(show));
    // One entry each: showApp passes its options to show and does not apply them a second time
    // through setWindowOptions.
    ASSERT_EQ(window->appliedOptions.size(), 1u);
    EXPECT_EQ(window->appliedOptions.front().opacity, 0.0);
    ASSERT_EQ(window->shown.size(), 1u);
    EXPECT_EQ(window->shown.front(), options);

    std::vector<TrayMenuItem> items(2);
    items[0].label = "Screenshot";
    items[1].label = "Exit";
    await(group->setupTrayMenu()->call({items}));
    ASSERT_EQ(tray->menus.size(), 1u);
    EXPECT_EQ(tray->menus.front().size(), 2u);
}

} // namespace
} // namespace vandrel::test
