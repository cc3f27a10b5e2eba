/*
 * Makes a new action on each call and hands it the services and repositories it works with. Some
 * dependencies are shared pointers passed on as they are; others are builders, mostly called here,
 * so asking for an action can already bring its service into being, even if the action never runs.
 * The set-up actions also share one session, which belongs to this group and not to the single
 * action.
 */
#include "domain/app/app_actions.h"

namespace vandrel {

AppActions::AppActions(Dependencies dependencies) : d_(std::move(dependencies)) {}

std::shared_ptr<SetupAction> AppActions::setup() const
{
    // The hook is optional; when given, it runs before any of the builders below.
    if (d_.ensureScreenshotActions)
        d_.ensureScreenshotActions();
    SetupAction::Dependencies dependencies;
    // The entries with a call are builders run now, in this order; the others are passed on
    // unchanged.
    dependencies.hotKeys = d_.hotKeys;
    dependencies.tray = d_.tray();
    dependencies.repositories = d_.repositories();
    dependencies.window = d_.window();
    dependencies.paths = d_.paths();
    dependencies.fonts = d_.fonts;
    dependencies.packageInfo = d_.packageInfo;
    dependencies.updater = d_.updater;
    dependencies.screenCapture = d_.screenCapture();
    dependencies.environment = d_.environment;
    // Each call makes a new action but passes the same session, so setupSession() shows what the
    // set-up left running after its action is gone.
    dependencies.session = session_;
    return std::make_shared<SetupAction>(std::move(dependencies));
}

std::shared_ptr<SetupTrayMenuAction> AppActions::setupTrayMenu() const
{
    return std::make_shared<SetupTrayMenuAction>(d_.tray());
}

std::shared_ptr<ExitAppAction> AppActions::exitApp() const
{
    // The exit function is copied out of the environment, which must not be null here. Replacing
    // the environment's function later does not reach an action already made.
    return std::make_shared<ExitAppAction>(d_.tray(), d_.window(), d_.environment->exitProcess);
}

std::shared_ptr<ShowAppAction> AppActions::showApp() const
{
    return std::make_shared<ShowAppAction>(d_.window());
}

std::shared_ptr<SetWindowOptionsAction> AppActions::setWindowOptions() const
{
    return std::make_shared<SetWindowOptionsAction>(d_.window());
}

std::shared_ptr<SetThemeBrightnessAction> AppActions::setThemeBrightness() const
{
    return std::make_shared<SetThemeBrightnessAction>(d_.appRepository());
}

std::shared_ptr<SetLocalAction> AppActions::setLocale() const
{
    return std::make_shared<SetLocalAction>(d_.appRepository());
}

std::shared_ptr<SetLayoutConfigurationAction> AppActions::setLayoutConfiguration() const
{
    return std::make_shared<SetLayoutConfigurationAction>(d_.appRepository());
}

std::shared_ptr<SetScreenshotDirectoryAction> AppActions::setScreenshotDirectory() const
{
    // Passes the builder itself, not its result as the getters around it do, so making this action
    // does not yet ask for the repository.
    return std::make_shared<SetScreenshotDirectoryAction>(d_.appRepository);
}

std::shared_ptr<SetHotKeyAction> AppActions::setHotKey() const
{
    // The set-up and the actions that set, unset and suspend a hot key all receive this same
    // service object.
    return std::make_shared<SetHotKeyAction>(d_.appRepository(), d_.hotKeys);
}

std::shared_ptr<UnsetHotKeyAction> AppActions::unsetHotKey() const
{
    return std::make_shared<UnsetHotKeyAction>(d_.appRepository(), d_.hotKeys);
}

std::shared_ptr<SuspendHotKeyAction> AppActions::suspendHotKey() const
{
    return std::make_shared<SuspendHotKeyAction>(d_.hotKeys);
}

std::shared_ptr<ShowCursorAction> AppActions::showCursor() const
{
    return std::make_shared<ShowCursorAction>(d_.appRepository());
}

std::shared_ptr<CheckUpdatesAction> AppActions::checkUpdates() const
{
    // This is the same updater the set-up receives.
    return std::make_shared<CheckUpdatesAction>(d_.updater, d_.appRepository());
}

} // namespace vandrel
