#include "domain/app/setup_action.h"

#include "core/async/run_unawaited.h"
#include "core/logger.h"
#include "data/app_identity.h"
#include "domain/app/application_actions.h"
#include "domain/app/hot_key_actions.h"
#include "domain/file/file_actions.h"
#include "entities/int_cast.h"
#include "entities/physical_key.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vandrel {

namespace {

constexpr std::int64_t kMinWidth = 720;
constexpr std::int64_t kMinHeight = 480;

Color windowColorOf(const AppEnvironment& environment)
{
    return environment.windowColor ? environment.windowColor() : Color::white();
}

QString appNameOf(const AppEnvironment& environment)
{
    return environment.appName ? environment.appName() : QString::fromUtf8(appNameText);
}

// The display marked primary, else the first; `displays` is not empty.
const DisplayInfo& primaryOf(const std::vector<DisplayInfo>& displays)
{
    auto primary = std::find_if(displays.begin(), displays.end(), [](const DisplayInfo& d) { return d.isPrimary; });
    return primary != displays.end() ? *primary : displays.front();
}

void mark(const AppEnvironment& environment, const char* step)
{
    if (environment.markStartup)
        environment.markStartup(step);
}

WinOptions mainBranchOptions(const AppEnvironment& environment)
{
    WinOptions options;
    options.alwaysOnTop = false;
    options.resizable = true;
    options.backgroundColor = windowColorOf(environment);
    options.title = appNameOf(environment);
    options.opacity = 1.0;
    options.shadow = true;
    options.showTitleBar = false;
    return options;
}

// Scans and registers the fonts in the background and hands them to the repository. The window owns
// the font service: a scan still running when the window closes ends with the service (its waiter
// here fails) instead of keeping it alive.
QCoro::Task<void> loadFonts(std::weak_ptr<IFontService> weakFonts, std::shared_ptr<AppRepository> repository)
{
    std::shared_ptr<IFontService> fonts = weakFonts.lock();
    if (!fonts)
        co_return;
    QCoro::Task<FontFamilies> loading = fonts->loadAllFonts();
    fonts.reset();
    const FontFamilies families = co_await loading;
    AppRepository::Fonts byName;
    for (const FontInfo& family : families)
        byName.emplace(family.name(), family);
    repository->setFonts(std::move(byName));
}

// A move, resize, maximise or restore of the main window: once options are stored, they follow the
// window. A maximised window covers the work area: the stored bounds stay those it is restored to.
QCoro::Task<void> storeBounds(std::weak_ptr<IWindowService> weakWindow, std::shared_ptr<WindowRepository> repository)
{
    std::shared_ptr<IWindowService> window = weakWindow.lock();
    if (!window)
        co_return;
    QCoro::Task<QRectF> reading = window->getBounds();
    const QRectF bounds = co_await reading;
    const bool maximized = window->maximized().peek();
    const std::optional<WinOptions> stored = repository->winOptionsObs.peek();
    if (!stored)
        co_return;
    WinOptions changed = *stored;
    changed.maximized = maximized;
    if (!maximized) {
        changed.position = WinPosition(bounds.left(), bounds.top());
        changed.size = WinSize(bounds.width(), bounds.height());
    }
    ThreadReply<void> written = repository->setWinOptions(std::move(changed));
    co_await written;
}

// On every focus change of the main window: when a check is due, one silent check 10 s later. Only
// one waits at a time, and it checks again that one is due when its time comes.
void checkForUpdateOnFocus(SetupSession& session, const std::shared_ptr<IUpdaterService>& updater,
                           const std::shared_ptr<AppRepository>& app)
{
    updater->setUpdateAvailableCallback([app](const UpdateInfo& info) { app->setUpdateInfo(info); });
    if (!updater->itsTimeToCheckForUpdate() || session.updateCheck.isActive())
        return;
    QTimer& timer = session.updateCheck;
    timer.setSingleShot(true);
    timer.disconnect();
    std::weak_ptr<IUpdaterService> weakUpdater = updater;
    QObject::connect(&timer, &QTimer::timeout, [weakUpdater] {
        std::shared_ptr<IUpdaterService> live = weakUpdater.lock();
        if (live && live->itsTimeToCheckForUpdate())
            runUnawaited(live->checkForUpdates(true), "checkForUpdates");
    });
    timer.start(session.updateCheckDelay);
}

QCoro::Task<void> untilDone(QCoro::Task<std::size_t> task)
{
    co_await task;
}

// A damaged database file was moved aside when it was opened: the user hears of it once, here.
QCoro::Task<void> showDatabaseRecovery(std::shared_ptr<Database> database, std::shared_ptr<AppEnvironment> environment)
{
    ThreadReply<std::optional<DatabaseRecoveryNotice>> taking = database->takeRecoveryNotice();
    const std::optional<DatabaseRecoveryNotice> notice = co_await taking;
    environment->ensureWindowOpen();
    if (!notice)
        co_return;
    Logger::w("The damaged database was moved to " + notice->damagedPath.toStdString() + ": " + notice->problem);
    if (environment->showDatabaseRecovery)
        environment->showDatabaseRecovery(*notice);
}

} // namespace

SetupAction::SetupAction(Dependencies dependencies) : d_(std::move(dependencies)) {}

std::vector<AppHotKeyItem> SetupAction::defaultHotKeys(AppHotKeyOperation operation)
{
    using M = AppHotKeyModifier;
    auto item = [operation](PhysicalKey key, std::optional<M> modifier) {
        AppHotKeyItem hotKey;
        hotKey.key = key;
        if (modifier)
            hotKey.modifiers = std::vector<M>{*modifier};
        hotKey.operation = operation;
        return hotKey;
    };
    const PhysicalKey print = keys::printScreen;
    const PhysicalKey r = PhysicalKey::letter('R');
    return {item(print, std::nullopt), item(print, M::control), item(print, M::alt), item(print, M::shift),
            item(r, M::control),       item(r, M::alt),         item(r, M::shift)};
}

WinOptions SetupAction::defaultWindowOptions(const std::vector<DisplayInfo>& displays)
{
    WinOptions options;
    options.minSize = WinSize(kMinWidth, kMinHeight);
    if (displays.empty()) {
        Logger::w("No display is known: the window keeps its size and place");
        return options;
    }
    const DisplayInfo& display = primaryOf(displays);
    const double width = static_cast<double>(std::max<std::int64_t>(display.size.width, 0));
    const double height = static_cast<double>(std::max<std::int64_t>(display.size.height, 0));
    options.size = WinSize(width * 0.6, height * 0.6);
    // As specified: the display's own origin is not added.
    options.position = WinPosition(width * 0.1, height * 0.1);
    return options;
}

WinOptions SetupAction::placedOnDisplays(WinOptions options, const std::vector<DisplayInfo>& displays)
{
    if (!options.position || !options.size || displays.empty())
        return options;
    const WinPosition at = *options.position;
    const WinSize size = *options.size;
    // A stored place may hold any number: one past every monitor stays past them rather than wrapping.
    const std::int64_t middle = saturatingAdd(at.x, size.width / 2);
    const std::int64_t halfway = saturatingAdd(at.y, size.height / 2);
    const bool reachable = std::any_of(displays.begin(), displays.end(), [&](const DisplayInfo& d) {
        return d.containsInclusive(middle, halfway) && d.containsInclusive(middle, at.y);
    });
    if (reachable)
        return options;
    const DisplayInfo& display = primaryOf(displays);
    const bool hasWorkArea = display.visibleSize.width > 0 && display.visibleSize.height > 0;
    const DisplayPosition areaAt = hasWorkArea ? display.visiblePosition : display.position;
    const DisplaySize area = hasWorkArea ? display.visibleSize : display.size;
    const WinSize fitted(std::clamp<std::int64_t>(size.width, 0, std::max<std::int64_t>(area.width, 0)),
                         std::clamp<std::int64_t>(size.height, 0, std::max<std::int64_t>(area.height, 0)));
    options.size = fitted;
    options.position =
        WinPosition(areaAt.x + (area.width - fitted.width) / 2, areaAt.y + (area.height - fitted.height) / 2);
    Logger::w("The stored window place is on no display now: the window is centred on the primary display");
    return options;
}

std::optional<QRectF> SetupAction::displaysUnion(const std::vector<DisplayInfo>& displays)
{
    if (displays.empty())
        return std::nullopt;
    QRectF area = displays.front().rect();
    for (const DisplayInfo& display : displays) {
        const QRectF rect = display.rect();
        area = QRectF(QPointF(std::min(area.left(), rect.left()), std::min(area.top(), rect.top())),
                      QPointF(std::max(area.right(), rect.right()), std::max(area.bottom(), rect.bottom())));
    }
    return area;
}

WinOptions SetupAction::getDefaultWindowOptions()
{
    return defaultWindowOptions(d_.screenCapture->getDisplayInfoList());
}

QCoro::Task<Result<Unit>> SetupAction::execute()
{
    std::shared_ptr<AppRepository> app = d_.repositories->app();
    QCoro::Task<void> loading = app->load();
    co_await loading;
    d_.environment->ensureWindowOpen();

    std::shared_ptr<AppEnvironment> environment = d_.environment;
    if (environment->setTranslationLocale)
        environment->setTranslationLocale(app->localeObs.peek());
    d_.session->listeners.add(app->localeObs.addListenerValue([environment](const std::optional<Locale>& locale) {
        if (environment->setTranslationLocale)
            environment->setTranslationLocale(locale);
    }));

    WinOptions branch;
    if (d_.window->isMainWindow()) {
        QCoro::Task<WinOptions> settingUp = setUpMainWindow();
        branch = co_await settingUp;
        d_.environment->ensureWindowOpen();
    } else {
        branch = setUpCaptureWindow();
        // Under a window manager the overlay would get a frame, a place of the manager's choosing and
        // perhaps no keyboard; it is hidden until the grab is there, so this holds from its first show.
        try {
            QCoro::Task<void> bypassing = d_.window->setBypassWindowManager(true);
            co_await bypassing;
        } catch (...) {
            Logger::w("The capture window stays under the window manager: " +
                      describeException(std::current_exception()));
        }
        d_.environment->ensureWindowOpen();
    }

    QCoro::Task<void> ready = d_.window->waitUntilReady();
    co_await ready;
    d_.environment->ensureWindowOpen();
    applyWindowOptionsAfterFrame(std::move(branch));
    co_return Result<Unit>::successEmpty();
}

WinOptions SetupAction::setUpCaptureWindow()
{
    std::shared_ptr<WindowRepository> windowRepository = d_.repositories->window();
    d_.session->listeners.add(d_.window->focusStream().addListenerValue(
        [windowRepository](const bool& focused) { windowRepository->focusObs.setValue(focused); }));

    WinOptions options;
    if (const std::optional<QRectF> area = displaysUnion(d_.screenCapture->getDisplayInfoList())) {
        options.position = WinPosition(area->left(), area->top());
        options.size = WinSize(area->width(), area->height());
    }
    options.alwaysOnTop = true;
    options.resizable = false;
    // Opaque: the capture screen paints every pixel of the window itself. A window with an alpha
    // channel would have its whole back buffer (33 MB at 3840 x 2160) cleared before each full paint,
    // the first frame of the overlay included.
    options.backgroundColor = Color::black();
    options.title = appNameOf(*d_.environment);
    options.opacity = 0.0;
    options.shadow = false;
    options.skipTaskbar = true;
    options.showTitleBar = false;
    return options;
}

QCoro::Task<WinOptions> SetupAction::setUpMainWindow()
{
    std::shared_ptr<AppRepository> app = d_.repositories->app();
    std::shared_ptr<ScreenshotRepository> screenshots = d_.repositories->screenshot();
    std::shared_ptr<WindowRepository> windowRepository = d_.repositories->window();
    std::shared_ptr<SetupSession> session = d_.session;

    QCoro::Task<QString> tempPath = d_.paths->getAppTempPath();
    const QString temp = co_await tempPath;
    d_.environment->ensureWindowOpen();
    ThreadReply<void> tempStored = app->setTempDirectory(temp);
    co_await tempStored;
    d_.environment->ensureWindowOpen();

    QCoro::Task<QString> directory = getScreenshotDirectory();
    const QString folder = co_await directory;
    d_.environment->ensureWindowOpen();
    screenshots->directoryObs.setValue(folder);

    QCoro::Task<void> icon = d_.tray->setIcon(AppImageAsset::logoTrayICO);
    co_await icon;
    d_.environment->ensureWindowOpen();
    mark(*d_.environment, "trayIconShown");
    std::weak_ptr<IWindowService> weakWindow = d_.window;
    d_.tray->setOnClick([weakWindow] {
        if (std::shared_ptr<IWindowService> window = weakWindow.lock())
            runUnawaited(ShowAppAction(window).call(ShowAppActionParams()), "showApp");
    });

    QCoro::Task<void> loadingWindow = windowRepository->load();
    co_await loadingWindow;
    d_.environment->ensureWindowOpen();
    session->listeners.add(
        d_.window->maximized().addListenerValue([weakWindow, windowRepository](const bool& maximized) {
            windowRepository->maximizedObs.setValue(maximized);
            runUnawaited(storeBounds(weakWindow, windowRepository), "storeBounds");
        }));
    // A found update reaches the repository even before the window's first focus.
    d_.updater->setUpdateAvailableCallback([app](const UpdateInfo& info) { app->setUpdateInfo(info); });
    std::weak_ptr<SetupSession> weakSession = session;
    std::shared_ptr<IUpdaterService> updater = d_.updater;
    std::weak_ptr<IFontService> fonts = d_.fonts;
    session->listeners.add(
        d_.window->focusStream().addListenerValue([windowRepository, weakSession, updater, fonts, app](const bool&) {
            // The main window's focus flag keeps its value; its listeners only hear of the change.
            windowRepository->focusObs.notifyListeners();
            std::shared_ptr<SetupSession> live = weakSession.lock();
            if (!live)
                return;
            checkForUpdateOnFocus(*live, updater, app);
            // The fonts serve the editor: they are read when the window is first used, not while
            // the program waits in the notification area.
            if (!live->fontsLoading) {
                live->fontsLoading = true;
                runUnawaited(loadFonts(fonts, app), "loadFonts");
            }
        }));
    session->listeners.add(d_.window->eventStream().addListenerValue(
        [windowRepository](const WindowEvent& event) { windowRepository->addEvent(event); }));
    session->listeners.add(d_.window->resizeStream().addListenerValue([weakWindow, windowRepository](const Unit&) {
        runUnawaited(storeBounds(weakWindow, windowRepository), "storeBounds");
    }));
    windowRepository->maximizedObs.setValue(d_.window->maximized().peek());

    QCoro::Task<PackageInfo> packageInfo = d_.packageInfo->loadPackageInfo();
    const PackageInfo info = co_await packageInfo;
    d_.environment->ensureWindowOpen();
    app->setPackageInfo(info);

    if (app->hotKeysObs.peek().empty()) {
        QCoro::Task<void> defaults = setDefaultHotKey(AppHotKeyOperation::screenshot);
        co_await defaults;
        d_.environment->ensureWindowOpen();
    }
    session->hotKeyForwarding.reset();
    session->hotKeyForwarding = ScopedSubscription(d_.hotKeys->hotKeyOperationStream().addListenerValue(
        [app](const AppHotKeyOperation& operation) { app->addHotKeyOperation(operation); }));
    QCoro::Task<void> registering = setupHotKeys();
    co_await registering;
    d_.environment->ensureWindowOpen();
    mark(*d_.environment, "hotKeysRegistered");

    // The library is read last: the tray icon and the hot key do not wait for a long history (its
    // rows are read and made into records in one go, which grows with the history).
    QCoro::Task<void> loadingScreenshots = screenshots->load();
    co_await loadingScreenshots;
    d_.environment->ensureWindowOpen();
    // Now, before any record of the library can be opened and stored again (see the action).
    runUnawaited(untilDone(RemoveUnusedTempFilesAction(d_.paths, screenshots, session->replies.channel()).call()),
                 "removeUnusedTempFiles");

    // Sent after the next frame: the start-up event is nothing the user waits for.
    if (std::function<void()> appOpen = d_.environment->trackAppOpen) {
        if (d_.environment->afterNextFrame)
            d_.environment->afterNextFrame(std::move(appOpen));
        else
            appOpen();
    }
    co_return mainBranchOptions(*d_.environment);
}

void SetupAction::applyWindowOptionsAfterFrame(WinOptions branch)
{
    std::shared_ptr<AppEnvironment> environment = d_.environment;
    if (!environment->afterNextFrame)
        return;
    std::shared_ptr<SetupAction> self = std::static_pointer_cast<SetupAction>(shared_from_this());
    environment->afterNextFrame([self, branch = std::move(branch)] {
        const Dependencies& d = self->d_;
        if (d.environment->hasWindowAlive && d.environment->windowAlive.expired())
            return;
        const bool main = d.window->isMainWindow();
        try {
            // A capture window never loads its window repository: it starts from the defaults.
            std::optional<WinOptions> stored;
            if (main)
                stored = d.repositories->window()->winOptionsObs.peek();
            const WinOptions base = stored ? placedOnDisplays(*stored, d.screenCapture->getDisplayInfoList())
                                           : self->getDefaultWindowOptions();
            const WinOptions applied = base.copyWithOther(branch);
            runUnawaited(d.window->setWindowOptions(applied), "setWindowOptions");
            if (main && (!stored || *stored != applied))
                d.repositories->window()->setWinOptions(applied);
        } catch (const std::exception& error) {
            Logger::w(std::string("The window options could not be applied: ") + error.what());
        }
        if (main && d.environment->warmUpCapture)
            d.environment->warmUpCapture();
        if (main)
            runUnawaited(showDatabaseRecovery(d.repositories->database(), d.environment), "showDatabaseRecovery");
    });
}

QCoro::Task<void> SetupAction::setDefaultHotKey(AppHotKeyOperation operation)
{
    for (const AppHotKeyItem& item : defaultHotKeys(operation)) {
        QCoro::Task<bool> trying = SetHotKeyAction(d_.repositories->app(), d_.hotKeys).call(item);
        const bool registered = co_await trying;
        d_.environment->ensureWindowOpen();
        if (registered) {
            Logger("SetupAction").info(item.toString());
            co_return;
        }
    }
}

QCoro::Task<void> SetupAction::setupHotKeys()
{
    std::shared_ptr<AppRepository> app = d_.repositories->app();
    QCoro::Task<void> unregistering = d_.hotKeys->unregisterAll();
    co_await unregistering;
    d_.environment->ensureWindowOpen();
    const std::vector<AppHotKeyItem> stored = app->hotKeysObs.peek();
    for (const AppHotKeyItem& item : stored) {
        QCoro::Task<bool> registering = d_.hotKeys->setHotKey(item);
        const bool registered = co_await registering;
        d_.environment->ensureWindowOpen();
        if (registered)
            continue;
        ThreadReply<void> removed = app->unsetHotKey(item.operation);
        co_await removed;
        d_.environment->ensureWindowOpen();
        QCoro::Task<void> defaults = setDefaultHotKey(AppHotKeyOperation::screenshot);
        co_await defaults;
        d_.environment->ensureWindowOpen();
    }
}

QCoro::Task<QString> SetupAction::getScreenshotDirectory()
{
    std::shared_ptr<AppRepository> app = d_.repositories->app();
    const std::optional<QString> stored = app->screenshotDirectoryObs.peek();
    std::optional<QString> folder = stored;
    if (folder && !QFileInfo(*folder).isDir() && !QDir().mkpath(*folder)) {
        Logger::w("The screenshot folder cannot be created; the application folder is used");
        folder.reset();
    }
    if (!folder) {
        QCoro::Task<QString> appData = d_.paths->getAppDataPath();
        folder = co_await appData;
        d_.environment->ensureWindowOpen();
    }
    if (folder != stored) {
        ThreadReply<void> written = app->setScreenshotDirectory(*folder);
        co_await written;
        d_.environment->ensureWindowOpen();
    }
    co_return *folder;
}

} // namespace vandrel
