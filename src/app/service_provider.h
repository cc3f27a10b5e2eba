#pragma once

#include "app/flavor.h"
#include "app/services/i_file_dialog_service.h"
#include "app/services/i_path_service.h"
#include "app/services/i_tray_service.h"
#include "app/services/i_updater_service.h"
#include "app/services/package_info_service.h"
#include "app/services/window_service.h"
#include "screen_capture/i_screen_capture_service.h"
#include "screen_capture/screen_capture.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {

// What the engine gives the services of its window.
struct WindowPlatform {
    WindowManagerPlusContext* windowManagers = nullptr;
    IFrameScheduler* frames = nullptr;
    // Where packaged assets (the tray icon) are found.
    QString assetFolder;
    // The window's view: dialogs are modal to its window.
    QPointer<QWidget> view;
    // The window's screen-capture front, with the platform its plug-in installed.
    std::shared_ptr<ScreenCapture> screenCapture;
};

// The services of one window that exist before its database: the window service, the tray and the
// updater (real in the main window, empty in a capture window) and the package information; it
// also makes the path and screen-capture services.
class ServiceProvider {
public:
    struct Services {
        std::shared_ptr<IWindowService> window;
        std::shared_ptr<ITrayService> tray;
        std::shared_ptr<IUpdaterService> updater;
        std::shared_ptr<PackageInfoService> packageInfo;
        // What the package information service loaded at start.
        PackageInfo loadedPackageInfo;
        std::shared_ptr<IFileDialogService> fileDialogs;
        std::shared_ptr<ScreenCapture> screenCapture;
        // Makes the path service; the real one when not given.
        std::function<std::shared_ptr<IPathService>()> makePathService;
        // The window's frames (none in tests that have no window).
        IFrameScheduler* frames = nullptr;
    };

    // Loads the package information, connects the window to the multi-window channel (the window id
    // comes from the first argument) and makes the tray and the updater for the main window.
    static QCoro::Task<std::shared_ptr<ServiceProvider>> build(std::shared_ptr<const Flavor> flavor,
                                                               std::vector<std::string> arguments,
                                                               WindowPlatform platform);

    explicit ServiceProvider(Services services);

    const std::shared_ptr<IWindowService>& windowService() const { return s_.window; }
    const std::shared_ptr<ITrayService>& trayService() const { return s_.tray; }
    const std::shared_ptr<IUpdaterService>& updaterService() const { return s_.updater; }
    const std::shared_ptr<PackageInfoService>& packageInfoService() const { return s_.packageInfo; }
    const PackageInfo& packageInfo() const { return s_.loadedPackageInfo; }
    const std::shared_ptr<IFileDialogService>& fileDialogService() const { return s_.fileDialogs; }
    const std::shared_ptr<ScreenCapture>& screenCapture() const { return s_.screenCapture; }
    IFrameScheduler* frames() const { return s_.frames; }

    // A new object on every call.
    std::shared_ptr<IPathService> makePathService() const;
    std::shared_ptr<IScreenCaptureService> makeScreenCaptureService() const;

private:
    Services s_;
};

} // namespace vandrel
