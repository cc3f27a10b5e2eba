/*
 * Replaces the services and the capture platform with fakes that keep what they were asked in
 * public lists, and builds real repositories over a database in a given folder. A test sets a
 * fake's public fields beforehand, such as taken hot keys, an update to find or a failure, runs
 * the code under test, then reads the lists. The fakes' coroutines do not wait for anything, so
 * what they record is in place as soon as they have run. storedSetting goes round the repositories
 * and reads the database file itself.
 */
#pragma once

#include "app/services/i_app_hot_key_service.h"
#include "app/services/i_font_service.h"
#include "app/services/i_path_service.h"
#include "app/services/i_tray_service.h"
#include "app/services/i_updater_service.h"
#include "app/services/window_service.h"
#include "data/database.h"
#include "data/database_server.h"
#include "data/database_provider.h"
#include "data/repository_provider.h"
#include "domain/app/app_environment.h"
#include "screen_capture/screen_capture.h"

#include <SQLiteCpp/Database.h>

#include <QDir>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::test {

// A window service that records what it is asked and answers at once.
class FakeWindowService : public IWindowService {
public:
    explicit FakeWindowService(bool mainWindow) : main_(mainWindow) {}

    QCoro::Task<void> setWindowOptions(WinOptions options) override
    {
        appliedOptions.push_back(std::move(options));
        co_return;
    }
    QCoro::Task<void> waitUntilReady() override { co_return; }
    QCoro::Task<void> show(std::optional<WinOptions> options) override
    {
        shown.push_back(std::move(options));
        co_return;
    }
    QCoro::Task<void> hide() override { co_return; }
    void minimize() override {}
    void maximize(bool) override {}
    void unmaximize() override {}
    void dragStart() override {}
    void resizeStart(Edge) override {}
    QCoro::Task<std::optional<int>> openWindow() override
    {
        calls.push_back("openWindow");
        co_return openedWindowId;
    }
    void closeWindow() override {}
    QCoro::Task<void> destroy() override
    {
        // Recorded before the throw, so a close that fails still shows up as asked for.
        calls.push_back("destroy");
        if (failDestroy)
            throw std::runtime_error("the window does not close");
        co_return;
    }
    // Hands out bounds as it stands at the time of the call; a test that moves the window changes
    // the field first and then sends a resize, because the resize event itself carries no numbers.
    QCoro::Task<QRectF> getBounds() override { co_return QRectF(bounds); }
    QCoro::Task<void> setBypassWindowManager(bool bypass) override
    {
        // Two different words, so a test can count requests to bypass without counting requests to
        // stay managed.
        calls.push_back(bypass ? "bypassWindowManager" : "keepWindowManager");
        co_return;
    }
    QCoro::Task<void> setContentMinimumSize(QSize size) override
    {
        contentMinimumSizes.push_back(size);
        co_return;
    }

    ObservableValue<bool>& focusStream() override { return focus_; }
    ObservableValue<Unit>& resizeStream() override { return resize_; }
    ObservableValue<WindowEvent>& eventStream() override { return events_; }
    Observable<bool>& maximized() override { return maximized_; }
    bool isMainWindow() const override { return main_; }
    WindowManagerPlus& windowManager() override { throw std::logic_error("no channel in this fake"); }

    std::vector<WinOptions> appliedOptions;
    std::vector<QSize> contentMinimumSizes;
    std::vector<std::optional<WinOptions>> shown;
    std::vector<std::string> calls;
    // The fractional sizes show whether a caller cuts or rounds: 1000.7 becomes 1000 when cut and
    // 1001 when rounded.
    QRectF bounds{300, 200, 1000.7, 700.2};
    bool failDestroy = false;
    // What openWindow answers.
    std::optional<int> openedWindowId = 1;

private:
    bool main_;
    ObservableValue<bool> focus_;
    ObservableValue<Unit> resize_;
    ObservableValue<WindowEvent> events_;
    Observable<bool> maximized_{false};
};

class FakeTray : public ITrayService {
public:
    QCoro::Task<void> setIcon(AppImageAsset asset) override
    {
        icons.push_back(asset);
        co_return;
    }
    QCoro::Task<void> setItems(std::vector<TrayMenuItem> items) override
    {
        menus.push_back(std::move(items));
        co_return;
    }
    void setOnClick(VoidCallback callback) override { onClick = std::move(callback); }
    QCoro::Task<void> destroy() override
    {
        if (calls)
            calls->push_back("tray destroy");
        if (failDestroy)
            throw std::runtime_error("the icon stays");
        co_return;
    }

    std::vector<AppImageAsset> icons;
    std::vector<std::vector<TrayMenuItem>> menus;
    VoidCallback onClick;
    // Borrowed, not owned: a test that wants the tray's calls in order with other events lends its
    // own list. Null means that destroy records nothing.
    std::vector<std::string>* calls = nullptr;
    bool failDestroy = false;
};

class FakeUpdater : public IUpdaterService {
public:
    void setUpdateAvailableCallback(UpdateCallback c) override { callback = std::move(c); }
    bool itsTimeToCheckForUpdate() override { return due; }
    // The order matters: the check is recorded and due is cleared before any failure, so a failed
    // check still counts as made. fail affects a check that is not silent; a silent one goes on to
    // report found through the callback, if both are set.
    QCoro::Task<void> checkForUpdates(bool silent) override
    {
        checks.push_back(silent);
        due = false;
        if (!silent && fail)
            throw std::runtime_error("Failed to fetch appcast: 404");
        if (found && callback)
            callback(*found);
        co_return;
    }

    UpdateCallback callback;
    bool due = true;
    bool fail = false;
    std::optional<UpdateInfo> found;
    std::vector<bool> checks;
};

// Registers everything except the combinations listed as taken.
class FakeHotKeys : public IAppHotKeyService {
public:
    QCoro::Task<bool> setHotKey(AppHotKeyItem item) override
    {
        // Refused combinations land here too, so an empty attempts list means that no registration
        // was tried at all.
        attempts.push_back(item);
        if (std::find(taken.begin(), taken.end(), item) != taken.end())
            co_return false;
        // Successes are appended without removing earlier ones; unregisterAll empties the list,
        // while unsetHotKey leaves it as it is. A hot key registered twice with no clearing in
        // between would appear twice.
        registered.push_back(item);
        co_return true;
    }
    QCoro::Task<void> unsetHotKey(AppHotKeyOperation operation) override
    {
        unset.push_back(operation);
        co_return;
    }
    QCoro::Task<void> unregisterAll() override
    {
        registered.clear();
        ++unregisterAllCount;
        co_return;
    }
    ObservableValueBase<const AppHotKeyOperation&>& hotKeyOperationStream() override { return stream; }

    std::vector<AppHotKeyItem> taken;
    std::vector<AppHotKeyItem> attempts;
    std::vector<AppHotKeyItem> registered;
    std::vector<AppHotKeyOperation> unset;
    int unregisterAllCount = 0;
    ObservableValue<AppHotKeyOperation> stream;
};

class FakeFonts : public IFontService {
public:
    QCoro::Task<FontFamilies> loadAllFonts() override
    {
        ++loads;
        FontFamilies families;
        families.push_back(FontInfo(QStringLiteral("Sample Sans"), {}, {}));
        co_return families;
    }
    int loads = 0;
};

class FakePaths : public IPathService {
public:
    explicit FakePaths(QString root) : root_(std::move(root)) {}
    // The two folders are named, not created; whoever needs them on disk has to make them.
    QCoro::Task<QString> getAppDataPath() override { co_return QDir(root_).filePath("data"); }
    QCoro::Task<QString> getAppTempPath() override { co_return QDir(root_).filePath("tmp"); }

private:
    QString root_;
};

// Displays as the test sets them.
class FakeCapturePlatform : public ScreenCapturePlatform {
public:
    std::vector<DisplayInfo> getDisplayInfoList() override { return displays; }
    QImage captureScreen(const std::vector<DisplayInfo>&) override { return {}; }
    MousePosition getMousePosition() override { return {}; }
    bool setMousePosition(std::int64_t, std::int64_t) override { return false; }
    bool checkScreenCapturePermission() override { return true; }

    std::vector<DisplayInfo> displays;
};

// The work area starts out equal to the whole display. Tests that need a panel shrink visibleSize
// or move visiblePosition afterwards.
inline DisplayInfo display(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, bool primary)
{
    DisplayInfo info;
    info.position = {x, y};
    info.size = {width, height};
    info.visiblePosition = info.position;
    info.visibleSize = info.size;
    info.isPrimary = primary;
    return info;
}

// The four repositories over a database in the folder.
inline std::shared_ptr<RepositoryProvider> repositoriesIn(const QString& folder)
{
    std::shared_ptr<Database> database = Database::build(folder);
    // The builder's function holds the database by shared pointer, so each provider it makes works
    // on the same Database.
    auto databaseProvider = std::make_shared<DiProviderBuilder<DatabaseProvider>>(
        [database] { return std::make_shared<DatabaseProvider>(database); });
    return std::make_shared<RepositoryProvider>(databaseProvider);
}

inline AppHotKeyItem hotKey(PhysicalKey key, std::optional<AppHotKeyModifier> modifier = std::nullopt)
{
    AppHotKeyItem item;
    // The operation keeps the default of AppHotKeyItem, and so do the modifiers when none is
    // given.
    item.key = key;
    if (modifier)
        item.modifiers = std::vector<AppHotKeyModifier>{*modifier};
    return item;
}

// The settings row as the database holds it, once every queued write has run.
inline std::optional<std::string> storedSetting(const QString& folder, const std::string& key)
{
    DatabaseServer::drainAll();
    // A read-only connection of its own, opened after the drain. Opening throws if the file does
    // not exist yet, because this mode does not create one.
    SQLite::Database db((folder + "/app.sqlite").toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT value FROM settings_table WHERE key = ?");
    query.bind(1, key);
    // No row and an empty text stay distinct: the first gives nullopt.
    if (!query.executeStep())
        return std::nullopt;
    return query.getColumn(0).getString();
}

} // namespace vandrel::test
