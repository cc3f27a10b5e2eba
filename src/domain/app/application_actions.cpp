/*
 * Runs the exit and the update check as free coroutines that take their services by value. The
 * execute methods only pass their members on, so a running task keeps its services alive even when
 * the action that started it is gone.
 */
#include "domain/app/application_actions.h"

#include "core/logger.h"

namespace vandrel {

namespace {

QCoro::Task<void> exitApp(std::shared_ptr<ITrayService> tray, std::shared_ptr<IWindowService> window,
                          std::function<void(int)> exitProcess)
{
    // Leaving must not depend on the icon or the window going quietly.
    try {
        QCoro::Task<void> removing = tray->destroy();
        co_await removing;
    } catch (const std::exception& error) {
        Logger::w(std::string("The tray icon could not be removed: ") + error.what());
    }
    try {
        QCoro::Task<void> closing = window->destroy();
        co_await closing;
    } catch (const std::exception& error) {
        Logger::w(std::string("The window could not be closed: ") + error.what());
    }
    // Reached after a logged failure of either step, as each has its own handler. Without an exit
    // function the task just ends.
    if (exitProcess)
        exitProcess(0);
}

QCoro::Task<void> checkUpdates(std::shared_ptr<IUpdaterService> updater, std::shared_ptr<AppRepository> repository)
{
    // Cleared before the check starts, so a failed check leaves no earlier update showing.
    repository->setUpdateInfo(std::nullopt);
    QCoro::Task<void> check = updater->checkForUpdates(false);
    co_await check;
}

} // namespace

QCoro::Task<void> SetupTrayMenuAction::execute(SetupTrayMenuActionParams params)
{
    return tray_->setItems(std::move(params.items));
}

QCoro::Task<void> ExitAppAction::execute()
{
    return exitApp(tray_, window_, exitProcess_);
}

QCoro::Task<void> CheckUpdatesAction::execute(CheckUpdatesActionParams)
{
    return checkUpdates(updater_, repository_);
}

} // namespace vandrel
