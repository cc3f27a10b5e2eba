/*
 * Assembles the Settings page: the view gets the keyboard grab, the interactor the application
 * configuration, the state the interactor's two observables, and the router the application router
 * found from the context. The state holds references to the observables, so both have to outlive
 * it.
 */
#include "presentation/screens/settings/settings_screen.h"

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "platform/x11/x11_keyboard_grab.h"
#include "presentation/screens/settings/settings_screen_view.h"

namespace vandrel {

SettingsScreen::SettingsScreen() : SettingsScreen(makeKeyboardGrab()) {}

SettingsScreen::SettingsScreen(std::shared_ptr<IKeyboardGrab> keyboard)
    : SviperPage(QStringLiteral("SettingsScreen")), keyboard_(std::move(keyboard))
{
}

std::unique_ptr<SviperViewBase> SettingsScreen::buildView()
{
    // Copied, not moved, so the page keeps its share and a further call still has a grab to hand
    // on.
    return std::make_unique<SettingsScreenView>(keyboard_);
}

std::shared_ptr<ISettingsScreenInteractor> SettingsScreen::buildInteractor(QWidget* context)
{
    return std::make_shared<SettingsScreenInteractor>(get<IAppConfiguration>(context));
}

std::shared_ptr<SettingsScreenState> SettingsScreen::buildState(ISettingsScreenInteractor* interactor)
{
    return std::make_shared<SettingsScreenState>(interactor->localeObs(), interactor->screenshotDirectoryObs());
}

std::shared_ptr<ISettingsScreenRouter> SettingsScreen::buildRouter(QWidget* context)
{
    return std::make_shared<SettingsScreenRouter>(AppRouter::of(context));
}

} // namespace vandrel
