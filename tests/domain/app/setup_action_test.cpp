/*
 * Runs the application's set-up over fakes and checks both what the window was given and what
 * ended up in the database. makeAction gathers the fixture's members into a set-up, and runSetup
 * drives it to its end together with the work it leaves for after the frame. A restart is played
 * by replacing repositories, which forces a fresh read of the stored rows, and resetting window,
 * which gives the next set-up a new fake. The placement and default-option functions are also
 * called directly, without a set-up, on tables of displays.
 */
#include "domain/app/setup_action.h"

#include "app_fakes.h"
#include "data/database_server.h"
#include "data_test_support.h"

#include <QFile>
#include <QTimer>

#include <cstdint>
#include <limits>

namespace vandrel::test {
namespace {

const AppHotKeyItem kPrint = hotKey(keys::printScreen);
const AppHotKeyItem kCtrlPrint = hotKey(keys::printScreen, AppHotKeyModifier::control);
const Color kWindowColor = Color::fromArgb32(0xFF1E1E1E);

class SetupActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform->displays = {display(0, 0, 1920, 1080, true)};
        capture->setPlatform(platform);
        // A zero timer plays the next frame: the callback runs from the event loop, not inside the
        // call, so the set-up may go on before it does.
        environment->afterNextFrame = [this](std::function<void()> callback) {
            ++frameRequests;
            QTimer::singleShot(0, std::move(callback));
        };
        environment->setTranslationLocale = [this](const std::optional<Locale>& locale) { locales.push_back(locale); };
        environment->windowColor = [] { return kWindowColor; };
        environment->appName = [] { return QStringLiteral("Vandrel"); };
        environment->trackAppOpen = [this] { ++appOpens; };
        session->updateCheckDelay = std::chrono::milliseconds(20);
    }
    // The set-up leaves work running after it has ended (the removal of unused temporary files): the
    // session's end drops what has not come back, and its waiters end once the queued tasks run.
    void TearDown() override
    {
        session.reset();
        settle();
    }

    std::shared_ptr<SetupAction> makeAction(bool mainWindow = true)
    {
        // An existing fake is kept, and then mainWindow has no effect. A test that wants a new
        // window, or another kind, resets the pointer first.
        if (!window)
            window = std::make_shared<FakeWindowService>(mainWindow);
        SetupAction::Dependencies d;
        d.hotKeys = hotKeys;
        d.tray = tray;
        d.repositories = repositories;
        d.window = window;
        d.paths = paths;
        d.fonts = fonts;
        d.packageInfo = std::make_shared<PackageInfoService>();
        d.updater = updater;
        d.screenCapture = capture;
        d.environment = environment;
        d.session = session;
        return std::make_shared<SetupAction>(std::move(d));
    }

    // Runs a set-up to its end, including the work after its frame.
    Result<Unit> runSetup(bool mainWindow = true)
    {
        std::shared_ptr<SetupAction> action = makeAction(mainWindow);
        ResultFuture<Unit> running = action->call();
        // A set-up that hangs ends the test with an exception after ten seconds; the result below
        // may be read only once the future is complete.
        if (!waitFor([&] { return running.isCompleted(); }, 10000))
            throw std::runtime_error("the set-up did not end");
        // The options may be applied after the future completes, hence this wait. Its outcome is
        // not checked: a set-up that fails before applying anything simply uses up the two
        // seconds.
        waitFor([&] { return !window->appliedOptions.empty(); }, 2000);
        // The first settle lets waiting tasks queue their writes, the drain carries the writes
        // out, and the second settle delivers the answers to whoever awaits them.
        settle();
        DatabaseServer::drainAll();
        settle();
        return *running.result();
    }

    std::optional<std::string> storedSetting(const std::string& key) { return test::storedSetting(folder, key); }

    // Writes past the repositories through a connection of its own. The table must already exist,
    // so createDatabase or an earlier set-up has to come first, and the row has to be in place
    // before the set-up that should read it.
    void store(const std::string& key, const std::string& value)
    {
        SQLite::Database db = inspect(folder);
        SQLite::Statement insert(db, "INSERT OR REPLACE INTO settings_table (key, value) VALUES (?, ?)");
        insert.bind(1, key);
        insert.bind(2, value);
        insert.exec();
    }

    // The database file exists once the first statement has run.
    void createDatabase() { await(repositories->app()->load()); repositories = repositoriesIn(folder); }

    // Declared first because the repositories and paths below are initialised from it. A test that
    // changes the folder has to replace both.
    QString folder = tempFolder();
    std::shared_ptr<RepositoryProvider> repositories = repositoriesIn(folder);
    std::shared_ptr<FakeWindowService> window;
    std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
    std::shared_ptr<FakeUpdater> updater = std::make_shared<FakeUpdater>();
    std::shared_ptr<FakeHotKeys> hotKeys = std::make_shared<FakeHotKeys>();
    std::shared_ptr<FakeFonts> fonts = std::make_shared<FakeFonts>();
    std::shared_ptr<FakePaths> paths = std::make_shared<FakePaths>(folder);
    std::shared_ptr<FakeCapturePlatform> platform = std::make_shared<FakeCapturePlatform>();
    std::shared_ptr<ScreenCapture> capture = std::make_shared<ScreenCapture>();
    std::shared_ptr<AppEnvironment> environment = std::make_shared<AppEnvironment>();
    std::shared_ptr<SetupSession> session = std::make_shared<SetupSession>();
    std::vector<std::optional<Locale>> locales;
    int appOpens = 0;
    int frameRequests = 0;
};

TEST_F(SetupActionTest, FirstStartOfTheMainWindow)
{
    const Result<Unit> result = runSetup();
    ASSERT_TRUE(result.isSuccess()) << (result.isError() ? result.errorCase().except().toString() : "");

    // The window is placed on the 1920×1080 display and the options are stored.
    ASSERT_EQ(window->appliedOptions.size(), 1u);
    const WinOptions& applied = window->appliedOptions.front();
    // Position is a tenth and size six tenths of the display: 1920 gives 192 and 1152, 1080 gives
    // 108 and 648.
    EXPECT_EQ(applied.position, WinPosition(192, 108));
    EXPECT_EQ(applied.size, WinSize(1152, 648));
    EXPECT_EQ(applied.minSize, WinSize(720, 480));
    EXPECT_EQ(applied.title, QString("Vandrel"));
    EXPECT_EQ(applied.opacity, 1.0);
    EXPECT_EQ(applied.alwaysOnTop, false);
    EXPECT_EQ(applied.resizable, true);
    EXPECT_EQ(applied.shadow, true);
    EXPECT_EQ(applied.showTitleBar, false);
    EXPECT_EQ(applied.backgroundColor, kWindowColor);
    EXPECT_EQ(applied.skipTaskbar, std::nullopt);
    EXPECT_EQ(applied.focus, std::nullopt) << "the set-up never shows the window";
    EXPECT_TRUE(window->shown.empty());
    EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "bypassWindowManager"), 0)
        << "the main window is an ordinary managed window";
    ASSERT_TRUE(storedSetting("windowOptions"));
    EXPECT_EQ(WinOptions::fromString(*storedSetting("windowOptions")), applied);

    // The hot key, the tray icon, the folders, the package information and the start-up event.
    EXPECT_EQ(repositories->app()->hotKeysObs.peek(), std::vector{kPrint});
    EXPECT_EQ(hotKeys->registered, std::vector{kPrint});
    EXPECT_EQ(storedSetting("hotKeys"), AppHotKeyItem::listToJson({kPrint}).dump());
    EXPECT_EQ(tray->icons, std::vector{AppImageAsset::logoTrayICO});
    EXPECT_EQ(storedSetting("tempDirectory"), QDir(folder).filePath("tmp").toStdString());
    EXPECT_EQ(storedSetting("screenshotDirectory"), QDir(folder).filePath("data").toStdString());
    EXPECT_EQ(repositories->screenshot()->directoryObs.peek(), QDir(folder).filePath("data"));
    EXPECT_TRUE(repositories->app()->packageInfoObs.peek().has_value());
    EXPECT_EQ(appOpens, 1);
    EXPECT_EQ(locales.size(), 1u) << "the stored (or desktop) language reaches the translations";
    // The fonts wait for the window's first use.
    EXPECT_EQ(fonts->loads, 0);
    // Gaining and losing focus both go through the stream, and still the fonts are loaded just
    // once.
    window->focusStream().addValue(true);
    window->focusStream().addValue(false);
    EXPECT_TRUE(waitFor([&] { return repositories->app()->fontsObs.peek().count("Sample Sans") == 1; }));
    EXPECT_EQ(fonts->loads, 1);
}

TEST_F(SetupActionTest, StoredOptionsThatNeedNoChangeAreNotStoredAgain)
{
    ASSERT_TRUE(runSetup().isSuccess());
    // The same options, written by hand in another member order: only a new store would rewrite them.
    JsonValue reordered = JsonValue::object();
    const JsonValue stored = JsonValue::parse(*storedSetting("windowOptions"));
    std::vector<std::pair<std::string, JsonValue>> members;
    for (const auto& member : stored.items())
        members.emplace_back(member.key(), member.value());
    // Both orders parse to equal options, which is why the final comparison is on the raw text and
    // not on WinOptions.
    std::reverse(members.begin(), members.end());
    for (const auto& [key, value] : members)
        reordered[key] = value;
    store("windowOptions", reordered.dump());

    // New repositories have to read the hand-written row, and a new window collects the second
    // start's options alone.
    repositories = repositoriesIn(folder);
    window.reset();
    ASSERT_TRUE(runSetup().isSuccess());
    EXPECT_EQ(storedSetting("windowOptions"), reordered.dump());
}

TEST_F(SetupActionTest, HotKeyFallback)
{
    struct Case {
        const char* name;
        std::vector<AppHotKeyItem> taken;
        std::vector<AppHotKeyItem> stored; // before the start
        std::vector<AppHotKeyItem> expected;
    };
    const AppHotKeyItem ctrlR = hotKey(PhysicalKey::letter('R'), AppHotKeyModifier::control);
    std::vector<AppHotKeyItem> allDefaults = SetupAction::defaultHotKeys(AppHotKeyOperation::screenshot);
    // The defaults are tried in order and the first free one wins: with Print held it is
    // Ctrl+Print, with all four Print combinations held it is Ctrl+R, and with everything held the
    // list stays empty. A stored key goes before the defaults; if it is held, the search starts at
    // Print.
    const std::vector<Case> cases = {
        {"Print taken", {kPrint}, {}, {kCtrlPrint}},
        {"every Print taken", {kPrint, kCtrlPrint, hotKey(keys::printScreen, AppHotKeyModifier::alt),
                               hotKey(keys::printScreen, AppHotKeyModifier::shift)}, {}, {ctrlR}},
        {"all taken", allDefaults, {}, {}},
        {"stored key taken", {ctrlR}, {ctrlR}, {kPrint}},
        {"stored key free", {}, {ctrlR}, {ctrlR}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder = tempFolder();
        paths = std::make_shared<FakePaths>(folder);
        repositories = repositoriesIn(folder);
        // store needs the settings table. The new repositories that createDatabase leaves behind
        // have not loaded anything, so they pick up the stored key.
        createDatabase();
        if (!c.stored.empty())
            store("hotKeys", AppHotKeyItem::listToJson(c.stored).dump());
        window.reset();
        hotKeys = std::make_shared<FakeHotKeys>();
        hotKeys->taken = c.taken;
        ASSERT_TRUE(runSetup().isSuccess());
        EXPECT_EQ(repositories->app()->hotKeysObs.peek(), c.expected);
        EXPECT_EQ(hotKeys->registered, c.expected) << "registered once more after the start";
        EXPECT_EQ(storedSetting("hotKeys").value_or("[]"), AppHotKeyItem::listToJson(c.expected).dump());
    }
}

TEST_F(SetupActionTest, CaptureWindowCoversEveryDisplay)
{
    platform->displays = {display(0, 0, 1920, 1080, true), display(1920, -200, 1280, 1024, false)};
    ASSERT_TRUE(runSetup(false).isSuccess());
    ASSERT_EQ(window->appliedOptions.size(), 1u);
    const WinOptions& applied = window->appliedOptions.front();
    // The box around both displays: left 0 and top -200, right 1920 + 1280 = 3200, bottom the
    // larger of 1080 and 824. That gives 3200 wide and 1080 + 200 = 1280 high.
    EXPECT_EQ(applied.position, WinPosition(0, -200));
    EXPECT_EQ(applied.size, WinSize(3200, 1280));
    EXPECT_EQ(applied.minSize, WinSize(720, 480));
    EXPECT_EQ(applied.alwaysOnTop, true);
    EXPECT_EQ(applied.resizable, false);
    EXPECT_EQ(applied.backgroundColor, Color::black()) << "opaque: the overlay paints every pixel itself";
    EXPECT_EQ(applied.opacity, 0.0);
    EXPECT_EQ(applied.skipTaskbar, true);
    EXPECT_EQ(applied.shadow, false);
    EXPECT_EQ(applied.title, QString("Vandrel"));
    EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "bypassWindowManager"), 1)
        << "the overlay keeps the window manager out";

    // Nothing of the main window's start: no tray, no hot key, no stored options, no event.
    EXPECT_TRUE(tray->icons.empty());
    EXPECT_TRUE(hotKeys->attempts.empty());
    EXPECT_EQ(storedSetting("windowOptions"), std::nullopt);
    EXPECT_EQ(appOpens, 0);
    EXPECT_EQ(fonts->loads, 0);

    // Focus reaches the window repository as a value.
    window->focusStream().addValue(true);
    // Here the flag itself becomes true; the main window's set-up notifies the listeners and
    // leaves the value alone, as FocusArmsOneUpdateCheck checks.
    EXPECT_TRUE(waitFor([&] { return repositories->window()->focusObs.peek(); }));
}

TEST_F(SetupActionTest, DefaultWindowOptionsWithoutAPrimaryDisplay)
{
    struct Case {
        const char* name;
        std::vector<DisplayInfo> displays;
        std::optional<WinPosition> position;
        std::optional<WinSize> size;
    };
    // The primary display counts wherever it stands in the list; without one the first is taken.
    // Fractions are dropped: a tenth of 1024 is 102.4, giving 102, and six tenths are 614.4,
    // giving 614. With no display, position and size stay unset, while the minimum size is given
    // all the same.
    const std::vector<Case> cases = {
        {"primary second", {display(0, 0, 1280, 1024, false), display(1280, 0, 1920, 1080, true)},
         WinPosition(192, 108), WinSize(1152, 648)},
        {"no primary: the first", {display(0, 0, 1280, 1024, false), display(1280, 0, 1920, 1080, false)},
         WinPosition(128, 102), WinSize(768, 614)},
        {"no display", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WinOptions options = SetupAction::defaultWindowOptions(c.displays);
        EXPECT_EQ(options.position, c.position);
        EXPECT_EQ(options.size, c.size);
        EXPECT_EQ(options.minSize, WinSize(720, 480));
    }
}

TEST_F(SetupActionTest, TheMainWindowsEventsReachTheRepositories)
{
    ASSERT_TRUE(runSetup().isSuccess());
    std::shared_ptr<WindowRepository> windowRepository = repositories->window();

    // Moves and resizes follow into the stored options.
    window->bounds = QRectF(300.9, 200.2, 1000.7, 700.2);
    window->resizeStream().addValue(Unit{});
    ASSERT_TRUE(waitFor([&] { return windowRepository->winOptionsObs.peek()->position == WinPosition(300, 200); }));
    EXPECT_EQ(windowRepository->winOptionsObs.peek()->size, WinSize(1000, 700));
    EXPECT_EQ(WinOptions::fromString(*storedSetting("windowOptions")).position, WinPosition(300, 200));

    // Maximised state, other windows' messages and hot-key presses.
    window->maximized().setValue(true);
    EXPECT_TRUE(waitFor([&] { return windowRepository->maximizedObs.peek(); }));
    std::vector<std::string> events;
    windowRepository->eventStream().listen([&](const WindowEvent& e) { events.push_back(e.methodName); });
    WindowEvent event;
    event.id = 3;
    event.methodName = "captureResult";
    window->eventStream().addValue(event);
    EXPECT_TRUE(waitFor([&] { return events == std::vector<std::string>{"captureResult"}; }));
    int presses = 0;
    auto pressed = repositories->app()->hotKeyOperationStream().addListenerValue(
        [&](const AppHotKeyOperation&) { ++presses; });
    hotKeys->stream.addValue(AppHotKeyOperation::screenshot);
    EXPECT_TRUE(waitFor([&] { return presses == 1; }));

    // The tray icon's click shows the window.
    ASSERT_TRUE(tray->onClick);
    tray->onClick();
    EXPECT_TRUE(waitFor([&] { return window->shown.size() == 1; }));
    EXPECT_EQ(window->shown.front(), std::nullopt);

    // A new language reaches the translations.
    repositories->app()->setLocale(Locale{"ru", std::nullopt});
    EXPECT_TRUE(waitFor([&] { return !locales.empty() && locales.back() == Locale{"ru", std::nullopt}; }));
}

TEST_F(SetupActionTest, AMaximisedWindowKeepsTheBoundsItIsRestoredToAcrossARestart)
{
    ASSERT_TRUE(runSetup().isSuccess());
    std::shared_ptr<WindowRepository> windowRepository = repositories->window();
    // Falls back to default options, so that waiting on it works before a value exists. It reads
    // windowRepository by reference, so once that is reassigned after the restart below, it
    // follows the second start's repository.
    auto stored = [&] { return windowRepository->winOptionsObs.peek().value_or(WinOptions{}); };
    window->bounds = QRectF(100, 200, 1400, 800);
    window->resizeStream().addValue(Unit{});
    ASSERT_TRUE(waitFor([&] { return stored().position == WinPosition(100, 200); }));

    // Maximised, the window covers the display; its flag comes before or after the resize.
    window->maximized().setValue(true);
    // The maximised bounds arrive like those of an ordinary resize, yet they must not replace 100,
    // 200 and 1400×800, or the window would have nothing to be restored to.
    window->bounds = QRectF(0, 0, 1920, 1080);
    window->resizeStream().addValue(Unit{});
    ASSERT_TRUE(waitFor([&] { return stored().maximized == true; }));
    // A late write of the display-sized bounds could come after the flag is seen, so everything
    // queued is run before the row is read.
    settle();
    DatabaseServer::drainAll();
    const WinOptions written = WinOptions::fromString(*storedSetting("windowOptions"));
    EXPECT_EQ(written.maximized, true);
    EXPECT_EQ(written.position, WinPosition(100, 200));
    EXPECT_EQ(written.size, WinSize(1400, 800));

    // The next start maximises the window over the bounds it had before.
    repositories = repositoriesIn(folder);
    window.reset();
    ASSERT_TRUE(runSetup().isSuccess());
    ASSERT_EQ(window->appliedOptions.size(), 1u);
    EXPECT_EQ(window->appliedOptions.front().maximized, true);
    EXPECT_EQ(window->appliedOptions.front().position, WinPosition(100, 200));
    EXPECT_EQ(window->appliedOptions.front().size, WinSize(1400, 800));

    // Restored, the bounds follow the window again.
    windowRepository = repositories->window();
    // The new fake starts with its flag false even though the applied options say maximised.
    // Setting it true first makes the later false a real change.
    window->maximized().setValue(true);
    ASSERT_TRUE(waitFor([&] { return windowRepository->maximizedObs.peek(); }));
    window->bounds = QRectF(150, 260, 1300, 700);
    // The flag drops before the resize is sent, because a resize of a maximised window leaves the
    // stored bounds as they are.
    window->maximized().setValue(false);
    window->resizeStream().addValue(Unit{});
    // All three are awaited together because flag and bounds arrive through different streams and
    // may be stored in separate steps.
    EXPECT_TRUE(waitFor([&] {
        return stored().maximized == false && stored().position == WinPosition(150, 260) &&
               stored().size == WinSize(1300, 700);
    }));
}

TEST_F(SetupActionTest, StoredBoundsOnNoDisplayComeOntoThePrimaryOne)
{
    struct Case {
        const char* name;
        std::vector<DisplayInfo> displays;
        QRect stored;
        QRect placed;
    };
    const DisplayInfo left = display(0, 0, 1280, 1024, true);
    const DisplayInfo right = display(1280, 0, 1920, 1080, false);
    DisplayInfo laptop = left;
    laptop.visibleSize = {1280, 1000}; // a panel along the bottom
    // Its work area runs from 30 down to 1024 (30 + 994) and starts at x 1920, so centring has to
    // add that corner. The last case puts 800×600 in it: 1920 + 240 = 2160 and 30 + 197 = 227.
    DisplayInfo secondPrimary = display(1920, 0, 1280, 1024, true);
    secondPrimary.visiblePosition = {1920, 30};
    secondPrimary.visibleSize = {1280, 994};
    // Bounds that can still be reached stay as they are, even across two monitors or with 300 of
    // 800 pixels off the edge. Otherwise the window is centred in the primary work area: (1280 -
    // 1000) / 2 = 140 and (1000 - 700) / 2 = 150. At x 1190 just 90 of 900 pixels are visible, so
    // that window moves too, and so does one whose top is 500 above the screen although 400 of its
    // height shows. A size beyond the work area is reduced to it.
    const std::vector<Case> cases = {
        {"on its monitor", {left, right}, {2000, 150, 1000, 700}, {2000, 150, 1000, 700}},
        {"across two monitors", {left, right}, {1000, 100, 900, 700}, {1000, 100, 900, 700}},
        {"partly past the screen's edge", {left}, {-300, 100, 800, 600}, {-300, 100, 800, 600}},
        {"its monitor unplugged", {laptop}, {2000, 150, 1000, 700}, {140, 150, 1000, 700}},
        {"mostly past a smaller screen", {laptop}, {1190, 100, 900, 600}, {190, 200, 900, 600}},
        {"its top above every monitor", {laptop}, {100, -500, 800, 900}, {240, 50, 800, 900}},
        {"larger than the work area", {laptop, display(1280, 0, 1920, 1080, false)}, {-2500, 0, 1600, 1200},
         {0, 0, 1280, 1000}},
        {"the primary monitor second, its work area below a top panel", {display(0, 0, 1920, 1080, false), secondPrimary},
         {-3000, 100, 800, 600}, {2160, 227, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinOptions stored{.position = WinPosition(c.stored.x(), c.stored.y()),
                          .size = WinSize(c.stored.width(), c.stored.height()),
                          .minSize = WinSize(720, 480),
                          .maximized = true};
        // Copied from the input so that minSize and maximized must come through unchanged;
        // position and size alone may differ.
        WinOptions expected = stored;
        expected.position = WinPosition(c.placed.x(), c.placed.y());
        expected.size = WinSize(c.placed.width(), c.placed.height());
        const WinOptions placed = SetupAction::placedOnDisplays(stored, c.displays);
        EXPECT_EQ(placed, expected) << placed.toJson().dump();
    }
    // Whatever the stored numbers, the placement's own arithmetic stays in range (the sanitizer tree
    // stops at a signed overflow) and a place on no monitor is centred as above.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Extreme {
        const char* name;
        WinPosition at;
        WinSize size;
        WinPosition placedAt;
        WinSize placedSize;
    };
    // Adding a width to the largest x would overflow a signed 64-bit number. The results follow
    // the same centring: 800×600 lands at 240, 200; a size beyond the work area is cut to
    // 1280×1000 at the corner; a negative size becomes 0, which is centred at 640, 500.
    const std::vector<Extreme> extremes = {
        {"x at the largest", WinPosition(most, 100), WinSize(800, 600), WinPosition(240, 200), WinSize(800, 600)},
        {"y at the smallest", WinPosition(100, least), WinSize(800, 600), WinPosition(240, 200), WinSize(800, 600)},
        {"both largest, size too", WinPosition(most, most), WinSize(most, most), WinPosition(0, 0),
         WinSize(1280, 1000)},
        {"both smallest, size negative", WinPosition(least, least), WinSize(least, least), WinPosition(640, 500),
         WinSize(0, 0)},
        {"a huge size from the corner", WinPosition(0, 0), WinSize(most, most), WinPosition(0, 0),
         WinSize(1280, 1000)},
    };
    for (const Extreme& e : extremes) {
        SCOPED_TRACE(e.name);
        const WinOptions placed =
            SetupAction::placedOnDisplays(WinOptions{.position = e.at, .size = e.size}, {laptop});
        EXPECT_EQ(placed.position, e.placedAt);
        EXPECT_EQ(placed.size, e.placedSize);
    }

    const WinOptions sizeOnly{.size = WinSize(800, 600)};
    EXPECT_EQ(SetupAction::placedOnDisplays(sizeOnly, {left}), sizeOnly);
    const WinOptions far{.position = WinPosition(5000, 5000), .size = WinSize(800, 600)};
    EXPECT_EQ(SetupAction::placedOnDisplays(far, {}), far) << "no display known: nothing to place on";

    // At the start: the window is applied on the monitor, and stored where it now is.
    createDatabase();
    store("windowOptions", WinOptions{.position = WinPosition(2000, 150), .size = WinSize(1000, 700)}.toJson().dump());
    // capture was given this same platform object in SetUp, so the changed list is what the set-up
    // will see.
    platform->displays = {laptop};
    ASSERT_TRUE(runSetup().isSuccess());
    ASSERT_EQ(window->appliedOptions.size(), 1u);
    EXPECT_EQ(window->appliedOptions.front().position, WinPosition(140, 150));
    EXPECT_EQ(window->appliedOptions.front().size, WinSize(1000, 700));
    EXPECT_EQ(WinOptions::fromString(*storedSetting("windowOptions")).position, WinPosition(140, 150));
}

TEST_F(SetupActionTest, FocusArmsOneUpdateCheck)
{
    UpdateInfo newer;
    newer.shortVersionString = "9.0.0";
    // A check that finds this calls the set-up's callback, which is how the version gets into the
    // repository below.
    updater->found = newer;
    ASSERT_TRUE(runSetup().isSuccess());
    ASSERT_TRUE(updater->callback) << "set during the set-up, before any focus";
    // The fake is due from the beginning, so the empty list shows that the set-up alone does not
    // check; focus is needed.
    EXPECT_TRUE(updater->checks.empty());

    int focusNotices = 0;
    auto noticed = repositories->window()->focusObs.addListener([&] { ++focusNotices; });
    window->focusStream().addValue(true);
    window->focusStream().addValue(false);
    window->focusStream().addValue(true);
    ASSERT_TRUE(waitFor([&] { return updater->checks.size() == 1; }));
    EXPECT_EQ(updater->checks, std::vector{true}) << "silent";
    EXPECT_FALSE(repositories->window()->focusObs.peek()) << "the main window's flag keeps its value";
    EXPECT_GE(focusNotices, 1);
    // The fake calls the callback in the same run in which it records the check, so the update is
    // there once the count is one.
    EXPECT_EQ(repositories->app()->updateInfoObs.peek()->shortVersionString, "9.0.0");

    // Not due any more: later focus changes check nothing.
    window->focusStream().addValue(true);
    // Four times the 20 ms delay set in SetUp, so a second check, had one been armed, would have
    // shown up.
    runEventsFor(80);
    EXPECT_EQ(updater->checks.size(), 1u);
}

TEST_F(SetupActionTest, ScreenshotFolder)
{
    createDatabase();
    const QString missing = QDir(folder).filePath("shots/deep");
    store("screenshotDirectory", missing.toStdString());
    ASSERT_TRUE(runSetup().isSuccess());
    EXPECT_TRUE(QFileInfo(missing).isDir()) << "a stored folder that is missing is made";
    EXPECT_EQ(repositories->screenshot()->directoryObs.peek(), missing);

    // A folder that cannot be made (below a file) falls back to the application folder, stored.
    const QString blocked = QDir(folder).filePath("file/shots");
    // With a plain file in the way, no folder can be made beneath it.
    writeFile(QDir(folder).filePath("file"), "x");
    store("screenshotDirectory", blocked.toStdString());
    repositories = repositoriesIn(folder);
    window.reset();
    ASSERT_TRUE(runSetup().isSuccess());
    EXPECT_EQ(repositories->screenshot()->directoryObs.peek(), QDir(folder).filePath("data"));
    EXPECT_EQ(storedSetting("screenshotDirectory"), QDir(folder).filePath("data").toStdString());
}

TEST_F(SetupActionTest, TheTrayIconAndTheHotKeyComeBeforeTheScreenshotLibrary)
{
    createDatabase();
    {
        SQLite::Database db = inspect(folder);
        for (int i = 0; i < 3; ++i)
            db.exec("INSERT INTO screenshot_table (created_at, file_path) VALUES (1700000000, '/shots/" +
                    std::to_string(i) + ".png')");
    }
    // What the library holds when the tray icon is set and when the hot key is registered.
    struct LibraryWatch {
        void note() { seen.push_back(library->screenshotList.size()); }
        std::shared_ptr<ScreenshotRepository> library;
        std::vector<std::size_t> seen;
    };
    struct WatchingTray : FakeTray, LibraryWatch {
        QCoro::Task<void> setIcon(AppImageAsset asset) override
        {
            // Not a coroutine itself: the note is taken at the call, and the base class's task is
            // passed on, so the fake's own recording still works.
            note();
            return FakeTray::setIcon(asset);
        }
    };
    struct WatchingHotKeys : FakeHotKeys, LibraryWatch {
        QCoro::Task<bool> setHotKey(AppHotKeyItem item) override
        {
            note();
            return FakeHotKeys::setHotKey(item);
        }
    };
    auto watchingTray = std::make_shared<WatchingTray>();
    auto watchingHotKeys = std::make_shared<WatchingHotKeys>();
    // Both look at the very repository the set-up fills; another instance would stay at 0 whatever
    // the order.
    watchingTray->library = watchingHotKeys->library = repositories->screenshot();
    tray = watchingTray;
    hotKeys = watchingHotKeys;

    ASSERT_TRUE(runSetup().isSuccess());
    EXPECT_EQ(watchingTray->seen, std::vector<std::size_t>{0}) << "the tray icon does not wait for the library";
    // Without this, an empty list would match the zeros expected in the next line, which are built
    // to the same length.
    ASSERT_FALSE(watchingHotKeys->seen.empty());
    EXPECT_EQ(watchingHotKeys->seen, std::vector<std::size_t>(watchingHotKeys->seen.size(), 0)) << "nor does the hot key";
    EXPECT_EQ(repositories->screenshot()->screenshotList.size(), 3u) << "the set-up ends with the library loaded";
}

TEST_F(SetupActionTest, TheMainWindowTellsOnceOfADamagedDatabase)
{
    struct Case {
        const char* name;
        bool damaged;
        bool mainWindow;
        bool shown;
    };
    const Case cases[] = {
        {"damaged file, main window", true, true, true},
        {"sound file, main window", false, true, false},
        {"damaged file, capture window", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder = tempFolder();
        // 8192 bytes of x do not begin with a SQLite header, and the file has to lie there before
        // the repositories open it.
        if (c.damaged)
            writeFile(QDir(folder).filePath("app.sqlite"), QByteArray(8192, 'x'));
        repositories = repositoriesIn(folder);
        paths = std::make_shared<FakePaths>(folder);
        window.reset();
        std::vector<DatabaseRecoveryNotice> notices;
        // The function refers to this round's notices, so each round installs its own and the last
        // one is cleared after the loop.
        environment->showDatabaseRecovery = [&](const DatabaseRecoveryNotice& notice) { notices.push_back(notice); };

        ASSERT_TRUE(runSetup(c.mainWindow).isSuccess());
        if (c.shown) {
            ASSERT_TRUE(waitFor([&] { return !notices.empty(); }));
        }
        settle();
        ASSERT_EQ(notices.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_TRUE(notices.front().damagedPath.startsWith(QDir(folder).filePath("app.sqlite.damaged-")));
            EXPECT_TRUE(QFileInfo::exists(notices.front().damagedPath)) << "the damaged file is kept";
            // A later set-up in the process does not tell again.
            window.reset();
            // The repositories are kept this time, so the set-up meets the same database whose
            // notice has already been shown.
            ASSERT_TRUE(runSetup().isSuccess());
            settle();
            EXPECT_EQ(notices.size(), 1u);
        } else if (c.damaged) {
            EXPECT_TRUE(await(repositories->database()->takeRecoveryNotice()))
                << "the notice waits for the main window";
        }
    }
    environment->showDatabaseRecovery = nullptr;
}

TEST_F(SetupActionTest, AFailedStepEndsTheSetUpWithAnErrorAndAppliesNothing)
{
    struct ThrowingTray : FakeTray {
        QCoro::Task<void> setIcon(AppImageAsset) override
        {
            // The co_return after it makes this a coroutine, so the exception is held in the task
            // and comes out where the task is awaited, not at the call.
            throw AppExcept("TrayExcept", "the icon cannot be read");
            co_return;
        }
    };
    tray = std::make_shared<ThrowingTray>();
    const Result<Unit> result = runSetup();
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.errorCase().except().code(), "TrayExcept");
    EXPECT_TRUE(window->appliedOptions.empty());
    // The icon comes before the hot key, so a failure there means no key is even tried.
    EXPECT_TRUE(hotKeys->attempts.empty());
}

} // namespace
} // namespace vandrel::test
