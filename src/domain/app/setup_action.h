#pragma once

#include "app/services/i_app_hot_key_service.h"
#include "app/services/i_font_service.h"
#include "app/services/i_path_service.h"
#include "app/services/i_tray_service.h"
#include "app/services/i_updater_service.h"
#include "app/services/package_info_service.h"
#include "app/services/window_service.h"
#include "core/action.h"
#include "core/async/reply_channel.h"
#include "data/repository_provider.h"
#include "domain/app/app_environment.h"
#include "entities/display_info.h"
#include "screen_capture/screen_capture.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

// What the set-up leaves running in its window: the listeners it installed, the forwarding of hot-key
// presses and the one pending update check. It belongs to the window's application actions, so it
// lives as long as the window.
struct SetupSession {
    SubscriptionBag listeners;
    ScopedSubscription hotKeyForwarding;
    // At most one update check waits at a time.
    QTimer updateCheck;
    std::chrono::milliseconds updateCheckDelay{10000};
    // The fonts are read once, at the main window's first focus.
    bool fontsLoading = false;
    // The set-up's work off the UI thread reports back through it.
    ReplyChannelOwner replies;
};

// The last step of a window's start: loads the settings and puts the services to work. The main
// window loads its screenshots and window settings, installs the tray icon, forwards window and
// hot-key events into the repositories, arms the update check, registers the global hot key,
// removes the temporary files no stored drawing names and sends the start-up event; a capture
// window covers every display. Both then apply their window options after the next frame. The
// window stays hidden: showing it is up to the application.
// Work the user does not wait for starts later: the grab warm-up after that frame, the fonts at the
// main window's first focus.
class SetupAction : public ActionAsyncNoParams<Unit>, public LifeTracked {
public:
    struct Dependencies {
        std::shared_ptr<IAppHotKeyService> hotKeys;
        std::shared_ptr<ITrayService> tray;
        std::shared_ptr<RepositoryProvider> repositories;
        std::shared_ptr<IWindowService> window;
        std::shared_ptr<IPathService> paths;
        std::shared_ptr<IFontService> fonts;
        std::shared_ptr<PackageInfoService> packageInfo;
        std::shared_ptr<IUpdaterService> updater;
        std::shared_ptr<ScreenCapture> screenCapture;
        std::shared_ptr<AppEnvironment> environment;
        std::shared_ptr<SetupSession> session;
    };

    explicit SetupAction(Dependencies dependencies);

    // The default hot keys, tried in order: Print alone, with Control, Alt, Shift; then R with
    // Control, Alt, Shift.
    static std::vector<AppHotKeyItem> defaultHotKeys(AppHotKeyOperation operation);
    // On the primary display of width W and height H: W×0.6 by H×0.6 at (W×0.1, H×0.1), at least
    // 720×480. Without a display marked primary the first display is taken; without any display
    // only the minimum size is set.
    static WinOptions defaultWindowOptions(const std::vector<DisplayInfo>& displays);
    // Stored bounds that no display can show reachably (a monitor unplugged since, a smaller screen)
    // are brought onto the primary display: centred in its work area, as large as they were where
    // that fits. They stay as they are while one display holds both the window's centre and the middle
    // of its top edge, by which the window is moved; without a position, a size or displays as well.
    static WinOptions placedOnDisplays(WinOptions options, const std::vector<DisplayInfo>& displays);
    // The bounding rectangle of every display, from the first display on; none without displays.
    static std::optional<QRectF> displaysUnion(const std::vector<DisplayInfo>& displays);

    // Tries the default hot keys until one registers.
    QCoro::Task<void> setDefaultHotKey(AppHotKeyOperation operation);
    // Registers the stored hot keys again; one that no longer registers is replaced by a default.
    QCoro::Task<void> setupHotKeys();
    // The folder new screenshots go to (stored when it changes).
    QCoro::Task<QString> getScreenshotDirectory();
    WinOptions getDefaultWindowOptions();

protected:
    QCoro::Task<Result<Unit>> execute() override;

private:
    QCoro::Task<WinOptions> setUpMainWindow();
    WinOptions setUpCaptureWindow();
    void applyWindowOptionsAfterFrame(WinOptions branch);

    Dependencies d_;
};

} // namespace vandrel
