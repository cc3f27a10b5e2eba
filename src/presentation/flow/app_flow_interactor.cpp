/*
 * Passes the application flow's requests on to the domain actions, services and repositories
 * reached through one configuration. That reference is the sole state here, so the configuration
 * has to outlive the interactor, and providers are looked up again on every call. Requests without
 * an answer are started and left to run, while the others return a task for the caller to await.
 * The observable getters return references into the repositories, so listeners attach to the
 * shared objects and not to copies.
 */
#include "presentation/flow/app_flow_interactor.h"

#include "app/app_configuration.h"
#include "core/async/async.h"
#include "platform/frame_scheduler.h"

#include <QDir>
#include <QTimer>

namespace vandrel {

AppFlowInteractor::AppFlowInteractor(IAppConfiguration& configuration) : configuration_(configuration) {}

void AppFlowInteractor::setupTrayMenu(std::vector<TrayMenuItem> items)
{
    // The label given here and in the calls like it names the task for runUnawaited, as no caller
    // is left to await it.
    runUnawaited(configuration_.actionProvider().app().setupTrayMenu()->call(SetupTrayMenuActionParams{std::move(items)}),
                 "setupTrayMenu");
}

void AppFlowInteractor::exitApp()
{
    runUnawaited(configuration_.actionProvider().app().exitApp()->call(), "exitApp");
}

QCoro::Task<Result<Unit>> AppFlowInteractor::storeOpenWork()
{
    // Both the environment and its hook may be absent; either case falls through to the empty
    // success below.
    const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment();
    if (environment && environment->storeOpenWork) {
        QCoro::Task<Result<Unit>> storing = environment->storeOpenWork();
        co_return co_await storing;
    }
    co_return Result<Unit>::successEmpty();
}

QCoro::Task<void> AppFlowInteractor::showApp(std::optional<WinOptions> options)
{
    // This is no coroutine: an exception thrown while the action is looked up leaves at the call
    // itself, not at the co_await, so callers keep both inside their try block.
    return configuration_.actionProvider().app().showApp()->call(ShowAppActionParams{std::move(options)});
}

void AppFlowInteractor::checkUpdates()
{
    runUnawaited(configuration_.actionProvider().app().checkUpdates()->call(CheckUpdatesActionParams{false}),
                 "checkUpdates");
}

QCoro::Task<void> AppFlowInteractor::setWindowOptions(WinOptions options)
{
    return configuration_.actionProvider().app().setWindowOptions()->call(SetWindowOptionsActionParams{std::move(options)});
}

void AppFlowInteractor::checkScreenCapturePermission()
{
    // Always granted here; asked for all the same.
    configuration_.actionProvider().screenshot().checkScreenCapturePermission()->call();
}

void AppFlowInteractor::captureBegins()
{
    if (const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment())
        environment->captureBegins();
}

void AppFlowInteractor::captureEnded()
{
    if (const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment())
        environment->workEnded("captureEnded");
}

void AppFlowInteractor::afterNextFrame(std::function<void()> callback)
{
    // The callback is registered before the frame is requested, so the requested frame cannot pass
    // before the callback is in place.
    if (IFrameScheduler* frames = configuration_.serviceProvider().frames()) {
        frames->scheduleAfterNextFrame(std::move(callback));
        frames->requestFrame();
        return;
    }
    // Without a frame scheduler a zero timer runs the callback on a later turn of the event loop,
    // never inside this call.
    QTimer::singleShot(0, std::move(callback));
}

QCoro::Task<std::optional<int>> AppFlowInteractor::createCaptureWindow()
{
    return configuration_.actionProvider().window().create()->call(WindowCreateActionParams{});
}

QCoro::Task<Result<Unit>> AppFlowInteractor::saveScreenshots(std::vector<CapturedImage> images, QString fallbackFolder)
{
    SaveScreenshotsActionParams params;
    params.pngFiles.reserve(images.size());
    // Taken by non-const reference so that the PNG bytes are moved out of the vector instead of
    // copied; its elements must not be read for their bytes afterwards.
    for (CapturedImage& image : images)
        params.pngFiles.push_back(PngFile{std::move(image.png), image.width, image.height});
    params.fallbackDirectory = std::move(fallbackFolder);
    ResultFuture<Unit> saving = configuration_.actionProvider().screenshot().saveScreenshots()->call(std::move(params));
    Result<Unit> result = co_await saving;
    co_return result;
}

QCoro::Task<QString> AppFlowInteractor::keptFolder()
{
    QCoro::Task<QString> data = configuration_.serviceProvider().makePathService()->getAppDataPath();
    const QString folder = co_await data;
    // Only the path is put together here; the folder is not created.
    QString kept = QDir(folder).filePath(QStringLiteral("unsaved screenshots"));
    co_return kept;
}

void AppFlowInteractor::addColors(std::vector<Color> colors)
{
    configuration_.actionProvider().tools().addColors()->call(AddColorsActionParams{std::move(colors)});
}

Observable<std::optional<Locale>>& AppFlowInteractor::localeObs()
{
    return configuration_.repositoryProvider().app()->localeObs;
}

Observable<bool>& AppFlowInteractor::cursorShowObs()
{
    return configuration_.repositoryProvider().app()->cursorShowObs;
}

ObservableList<AppHotKeyItem>& AppFlowInteractor::hotKeysObs()
{
    return configuration_.repositoryProvider().app()->hotKeysObs;
}

ObservableValue<AppHotKeyOperation>& AppFlowInteractor::hotKeyStream()
{
    return configuration_.repositoryProvider().app()->hotKeyOperationStream();
}

SingleListenerStream<WindowEvent>& AppFlowInteractor::windowEventStream()
{
    return configuration_.repositoryProvider().window()->eventStream();
}

} // namespace vandrel
