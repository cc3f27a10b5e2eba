/*
 * Carries out navigation on the window's router view, and opens files and links through the
 * platform services found there. Each screen request goes through navigate, which clears the stack
 * down to its first screen and pushes the new one. Without a view, navigation throws, whereas pop,
 * openFileExplorer and intentLink answer false.
 */
#include "presentation/flow/app_router.h"

#include "app/services/file_explorer_service.h"
#include "core/async/run_unawaited.h"
#include "core/except.h"
#include "presentation/flow/url_launcher.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

namespace {

// Turns the popped result back into coroutine terms: an error is rethrown to whoever awaits, and a
// screen closed without output gives an empty value.
QCoro::Task<std::any> awaitPopped(ResultFuture<std::any> popped)
{
    const Result<std::any> result = co_await popped;
    if (result.isError())
        std::rethrow_exception(result.errorCase().error());
    co_return result.value().value_or(std::any());
}

// Takes the task by value, so the navigation lives in this coroutine's frame until it ends; its
// errors still pass through.
QCoro::Task<void> ignoreOutput(QCoro::Task<std::any> navigation)
{
    co_await navigation;
}

// The explorer's answer is not waited for and its failures are dropped.
QCoro::Task<void> startExplorer(QCoro::Task<Result<Unit>> opening)
{
    co_await opening;
}

} // namespace

// Not a coroutine, so the missing view is reported by a throw at the call, before any task exists.
QCoro::Task<std::any> AppRouter::navigate(PageRouteInfo request)
{
    if (!view_)
        throw AppExcept("RouterExcept", "The window has no router");
    // Screens do not pile up: opening About from Settings leaves the first screen with About on
    // top.
    view_->popUntilFirst();
    return awaitPopped(view_->push(std::move(request)));
}

QCoro::Task<void> AppRouter::navigateToSettingsScreen()
{
    return ignoreOutput(navigate(settingsScreenRoute()));
}

QCoro::Task<void> AppRouter::navigateToAboutScreen()
{
    return ignoreOutput(navigate(aboutScreenRoute()));
}

QCoro::Task<void> AppRouter::navigateLicensesScreen(LicensesScreenInput input)
{
    LicensesScreenRouteArgs args;
    args.input = std::move(input);
    return ignoreOutput(navigate(licensesScreenRoute(std::move(args))));
}

bool AppRouter::pop(std::any output)
{
    return view_ && view_->pop(std::move(output));
}

bool AppRouter::openFileExplorer(const QString& path)
{
    if (!view_ || !view_->platform().fileExplorer)
        return false;
    FileExplorerService& explorer = *view_->platform().fileExplorer;
    // A folder is opened itself and a file through openExplorerFile. For a missing path the parent
    // is tried: if shots/a.png is gone but shots exists, shots is opened. True means that the
    // explorer was asked, not that it opened.
    const QFileInfo target(path);
    if (target.isDir()) {
        runUnawaited(startExplorer(explorer.openExplorerDirectory(path)), "openExplorerDirectory");
        return true;
    }
    if (target.exists()) {
        runUnawaited(startExplorer(explorer.openExplorerFile(path)), "openExplorerFile");
        return true;
    }
    const QString parent = QFileInfo(target.absolutePath()).absoluteFilePath();
    if (!QFileInfo(parent).isDir())
        return false;
    runUnawaited(startExplorer(explorer.openExplorerDirectory(parent)), "openExplorerDirectory");
    return true;
}

QCoro::Task<bool> AppRouter::intentLink(QString url)
{
    // Strict parsing rejects malformed addresses instead of repairing them, and text without a
    // scheme is refused as well.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || !view_ || !view_->platform().urlLauncher)
        co_return false;
    std::shared_ptr<IUrlLauncher> launcher = view_->platform().urlLauncher;
    if (!launcher->canLaunch(parsed))
        co_return false;
    co_return launcher->launch(parsed);
}

} // namespace vandrel
