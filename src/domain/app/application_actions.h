#pragma once

#include "app/services/i_tray_service.h"
#include "app/services/i_updater_service.h"
#include "app/services/window_service.h"
#include "core/action.h"
#include "data/app_repository.h"
#include "domain/app/app_action_params.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

namespace vandrel {

// The thin application use cases: each runs one service operation or one repository setter. They
// hold what they were made with; the group makes a new one on every request.

// Replaces the tray icon's context menu.
class SetupTrayMenuAction : public ActionSync<SetupTrayMenuActionParams, QCoro::Task<void>> {
public:
    explicit SetupTrayMenuAction(std::shared_ptr<ITrayService> tray) : tray_(std::move(tray)) {}

protected:
    QCoro::Task<void> execute(SetupTrayMenuActionParams params) override;

private:
    std::shared_ptr<ITrayService> tray_;
};

// Removes the tray icon, closes the window and ends the process with code 0. The process ends even
// when removing the icon or closing the window fails (the failure is logged).
class ExitAppAction : public ActionSyncNoParams<QCoro::Task<void>> {
public:
    ExitAppAction(std::shared_ptr<ITrayService> tray, std::shared_ptr<IWindowService> window,
                  std::function<void(int)> exitProcess)
        : tray_(std::move(tray)), window_(std::move(window)), exitProcess_(std::move(exitProcess))
    {
    }

protected:
    QCoro::Task<void> execute() override;

private:
    std::shared_ptr<ITrayService> tray_;
    std::shared_ptr<IWindowService> window_;
    std::function<void(int)> exitProcess_;
};

// Applies the options (when given), then shows and focuses the window; completes when shown.
class ShowAppAction : public ActionSync<ShowAppActionParams, QCoro::Task<void>> {
public:
    explicit ShowAppAction(std::shared_ptr<IWindowService> window) : window_(std::move(window)) {}

protected:
    QCoro::Task<void> execute(ShowAppActionParams params) override { return window_->show(std::move(params.options)); }

private:
    std::shared_ptr<IWindowService> window_;
};

// Applies what differs from the options applied last; completes when applied.
class SetWindowOptionsAction : public ActionSync<SetWindowOptionsActionParams, QCoro::Task<void>> {
public:
    explicit SetWindowOptionsAction(std::shared_ptr<IWindowService> window) : window_(std::move(window)) {}

protected:
    QCoro::Task<void> execute(SetWindowOptionsActionParams params) override
    {
        return window_->setWindowOptions(std::move(params.options));
    }

private:
    std::shared_ptr<IWindowService> window_;
};

// The settings setters: the observable changes at once; the row is written without waiting for it.
class SetThemeBrightnessAction : public ActionSync<AppThemeType, void> {
public:
    explicit SetThemeBrightnessAction(std::shared_ptr<AppRepository> repository) : repository_(std::move(repository)) {}

protected:
    void execute(AppThemeType theme) override { repository_->setTheme(theme); }

private:
    std::shared_ptr<AppRepository> repository_;
};

class SetLocalAction : public ActionSync<SetLocaleActionParams, void> {
public:
    explicit SetLocalAction(std::shared_ptr<AppRepository> repository) : repository_(std::move(repository)) {}

protected:
    void execute(SetLocaleActionParams params) override { repository_->setLocale(std::move(params.locale)); }

private:
    std::shared_ptr<AppRepository> repository_;
};

// Stores the dock layout text; completes when the row is written.
class SetLayoutConfigurationAction : public ActionSync<std::string, ThreadReply<void>> {
public:
    explicit SetLayoutConfigurationAction(std::shared_ptr<AppRepository> repository)
        : repository_(std::move(repository))
    {
    }

protected:
    ThreadReply<void> execute(std::string layout) override { return repository_->setLayoutConfiguration(std::move(layout)); }

private:
    std::shared_ptr<AppRepository> repository_;
};

// Shows or hides the mouse cursor over the window; not stored.
class ShowCursorAction : public ActionSync<bool, void> {
public:
    explicit ShowCursorAction(std::shared_ptr<AppRepository> repository) : repository_(std::move(repository)) {}

protected:
    void execute(bool show) override { repository_->setCursorShow(show); }

private:
    std::shared_ptr<AppRepository> repository_;
};

// Clears the update shown, then checks the feed; a failed check fails the task. A newer version
// reaches the repository through the updater's callback, which the set-up gives it.
class CheckUpdatesAction : public ActionSync<CheckUpdatesActionParams, QCoro::Task<void>> {
public:
    CheckUpdatesAction(std::shared_ptr<IUpdaterService> updater, std::shared_ptr<AppRepository> repository)
        : updater_(std::move(updater)), repository_(std::move(repository))
    {
    }

protected:
    QCoro::Task<void> execute(CheckUpdatesActionParams params) override;

private:
    std::shared_ptr<IUpdaterService> updater_;
    std::shared_ptr<AppRepository> repository_;
};

} // namespace vandrel
