/*
 * Carries out the capture screen's requests through the window's configuration: actions for the
 * grab, the window and the message to the main window, repositories for the observables. Showing
 * and hiding are started without waiting, while the grab and the result hand the caller something
 * to wait on.
 */
#include "presentation/screens/capture/capture_screen_interactor.h"

#include "app/app_configuration.h"
#include "app/services/method_channel.h"
#include "core/async/async.h"

namespace vandrel {

namespace {

// Turns a reply with a value into a task without one. The reply is taken by value so the coroutine
// frame owns it until the await ends; an exception from it passes on to the awaiting caller.
QCoro::Task<void> awaitReply(QCoro::Task<JsonValue> reply)
{
    co_await reply;
}

} // namespace

ResultFuture<Screenshot> CaptureScreenInteractor::takeScreenshot()
{
    return configuration_.actionProvider().screenshot().takeScreenshot()->call();
}

PointInt CaptureScreenInteractor::getMousePosition()
{
    return configuration_.actionProvider().screenshot().getMousePosition()->call();
}

void CaptureScreenInteractor::showWindow()
{
    WinOptions options;
    options.opacity = 1.0;
    runUnawaited(configuration_.actionProvider().app().showApp()->call(ShowAppActionParams{options}), "showApp");
}

void CaptureScreenInteractor::hideWindow()
{
    runUnawaited(configuration_.actionProvider().window().hide()->call(), "hide");
}

void CaptureScreenInteractor::closeWindow()
{
    configuration_.actionProvider().window().close()->call();
}

QCoro::Task<void> CaptureScreenInteractor::sendCaptureResult(std::string arguments)
{
    WindowInvokeActionParams params;
    params.targetWindowId = 0;
    params.method = "captureResult";
    params.arguments = std::move(arguments);
    return awaitReply(configuration_.actionProvider().window().invoke()->call(std::move(params)));
}

Observable<ColorFormatType>& CaptureScreenInteractor::colorFormatObs()
{
    return configuration_.repositoryProvider().tools()->colorFormatTypeObs;
}

Observable<bool>& CaptureScreenInteractor::focusObs()
{
    return configuration_.repositoryProvider().window()->focusObs;
}

void CaptureScreenInteractor::overlayPainted()
{
    // Both the environment and its hook may be unset, in which case the step goes unrecorded.
    const std::shared_ptr<AppEnvironment>& environment = configuration_.actionProvider().environment();
    if (environment && environment->markStartup)
        environment->markStartup("captureOverlayPainted");
}

} // namespace vandrel
