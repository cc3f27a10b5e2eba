/*
 * Assembles the services of one window in a coroutine and hands them out through ServiceProvider.
 * The package information is loaded first because the updater takes it. The window service
 * connects next, since its isMainWindow answer decides between a real tray and updater and empty
 * ones. The remaining services are filled in from the platform before the finished set moves into
 * the provider.
 */
#include "app/service_provider.h"

#include "app/services/file_dialog_service.h"
#include "app/services/path_service.h"
#include "app/services/tray_service.h"
#include "app/services/updater_service.h"
#include "screen_capture/screen_capture_service.h"

#include <QSettings>

namespace vandrel {

namespace {

// Holds the front it reads the pointer from.
class OwningScreenCaptureService : public IScreenCaptureService {
public:
    // front_ is declared before service_, so it is already set when service_ is built from
    // *front_, and it is destroyed after it.
    explicit OwningScreenCaptureService(std::shared_ptr<ScreenCapture> front) : front_(std::move(front)), service_(*front_) {}
    PointInt getMousePosition() override { return service_.getMousePosition(); }

private:
    std::shared_ptr<ScreenCapture> front_;
    ScreenCaptureService service_;
};

} // namespace

QCoro::Task<std::shared_ptr<ServiceProvider>> ServiceProvider::build(std::shared_ptr<const Flavor> flavor,
                                                                     std::vector<std::string> arguments,
                                                                     WindowPlatform platform)
{
    Services services;
    services.packageInfo = std::make_shared<PackageInfoService>();
    QCoro::Task<PackageInfo> loadingInfo = services.packageInfo->loadPackageInfo();
    const PackageInfo packageInfo = co_await loadingInfo;
    services.loadedPackageInfo = packageInfo;

    // Both platform pointers are dereferenced here, so the caller must set them; WindowPlatform
    // leaves them null by default.
    QCoro::Task<std::unique_ptr<WindowService>> connecting =
        WindowService::build(*platform.windowManagers, *platform.frames, std::move(arguments));
    std::shared_ptr<IWindowService> window = co_await connecting;
    services.window = window;

    if (window->isMainWindow()) {
        QCoro::Task<std::shared_ptr<TrayService>> tray = TrayService::build(platform.assetFolder);
        services.tray = co_await tray;
        const QSettings settings;
        const QUrl feed = UpdaterService::feedUrlFromSettings(settings, flavor->isProduction());
        QCoro::Task<std::shared_ptr<UpdaterService>> updater =
            UpdaterService::build(flavor->updateIntervalSeconds(), packageInfo, feed);
        services.updater = co_await updater;
    } else {
        // Other windows get empty implementations and not null pointers, so both members are set
        // on either branch.
        services.tray = std::make_shared<TrayServiceEmpty>();
        services.updater = std::make_shared<UpdaterServiceEmpty>();
    }
    services.fileDialogs = std::make_shared<FileDialogService>(platform.view);
    services.frames = platform.frames;
    services.screenCapture = platform.screenCapture ? platform.screenCapture : std::make_shared<ScreenCapture>();
    co_return std::make_shared<ServiceProvider>(std::move(services));
}

ServiceProvider::ServiceProvider(Services services) : s_(std::move(services))
{
    // Covers a provider constructed directly from Services without a front; build has already
    // filled it in. makeScreenCaptureService relies on this, because its wrapper dereferences the
    // front.
    if (!s_.screenCapture)
        s_.screenCapture = std::make_shared<ScreenCapture>();
}

std::shared_ptr<IPathService> ServiceProvider::makePathService() const
{
    return s_.makePathService ? s_.makePathService() : std::make_shared<PathService>();
}

std::shared_ptr<IScreenCaptureService> ServiceProvider::makeScreenCaptureService() const
{
    return std::make_shared<OwningScreenCaptureService>(s_.screenCapture);
}

} // namespace vandrel
