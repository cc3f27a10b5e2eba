#pragma once

#include "core/di/di_provider_builder.h"
#include "domain/app/application_actions.h"
#include "domain/app/hot_key_actions.h"
#include "domain/app/setup_action.h"
#include "domain/screenshot/set_screenshot_directory_action.h"

#include <functional>
#include <memory>

namespace vandrel {

// The application-wide use cases of one window. Every getter makes a new action; the services and
// repositories an action needs are read from the builders when it is made.
class AppActions {
public:
    struct Dependencies {
        std::shared_ptr<IAppHotKeyService> hotKeys;
        std::shared_ptr<IFontService> fonts;
        std::shared_ptr<PackageInfoService> packageInfo;
        std::shared_ptr<IUpdaterService> updater;
        DiBuilderFunction<RepositoryProvider> repositories;
        DiBuilderFunction<ITrayService> tray;
        DiBuilderFunction<IWindowService> window;
        DiBuilderFunction<IPathService> paths;
        // Makes the window's screenshot actions (and so starts its preview worker) if not made yet.
        std::function<void()> ensureScreenshotActions;
        DiBuilderFunction<ScreenCapture> screenCapture;
        DiBuilderFunction<AppRepository> appRepository;
        DiBuilderFunction<WindowRepository> windowRepository;
        std::shared_ptr<AppEnvironment> environment;
    };

    explicit AppActions(Dependencies dependencies);
    AppActions(const AppActions&) = delete;
    AppActions& operator=(const AppActions&) = delete;

    std::shared_ptr<SetupAction> setup() const;
    std::shared_ptr<SetupTrayMenuAction> setupTrayMenu() const;
    std::shared_ptr<ExitAppAction> exitApp() const;
    std::shared_ptr<ShowAppAction> showApp() const;
    std::shared_ptr<SetWindowOptionsAction> setWindowOptions() const;
    std::shared_ptr<SetThemeBrightnessAction> setThemeBrightness() const;
    std::shared_ptr<SetLocalAction> setLocale() const;
    std::shared_ptr<SetLayoutConfigurationAction> setLayoutConfiguration() const;
    std::shared_ptr<SetScreenshotDirectoryAction> setScreenshotDirectory() const;
    std::shared_ptr<SetHotKeyAction> setHotKey() const;
    std::shared_ptr<UnsetHotKeyAction> unsetHotKey() const;
    std::shared_ptr<SuspendHotKeyAction> suspendHotKey() const;
    std::shared_ptr<ShowCursorAction> showCursor() const;
    std::shared_ptr<CheckUpdatesAction> checkUpdates() const;

    // What the set-up of this window left running.
    const std::shared_ptr<SetupSession>& setupSession() const { return session_; }

private:
    Dependencies d_;
    std::shared_ptr<SetupSession> session_ = std::make_shared<SetupSession>();
};

} // namespace vandrel
