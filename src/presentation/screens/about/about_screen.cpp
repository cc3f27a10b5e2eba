/*
 * Builds the parts of the About screen: the interactor and the router come from the widget
 * context, and the state takes its version record from the interactor.
 */
#include "presentation/screens/about/about_screen.h"

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "presentation/screens/about/about_screen_view.h"

namespace vandrel {

AboutScreen::AboutScreen() : SviperPage(QStringLiteral("AboutScreen")) {}

std::unique_ptr<SviperViewBase> AboutScreen::buildView()
{
    return std::make_unique<AboutScreenView>();
}

std::shared_ptr<IAboutScreenInteractor> AboutScreen::buildInteractor(QWidget* context)
{
    return std::make_shared<AboutScreenInteractor>(get<IAppConfiguration>(context));
}

std::shared_ptr<AboutScreenState> AboutScreen::buildState(IAboutScreenInteractor* interactor)
{
    // The state keeps a reference to this observable, not a copy, so the observable's owner has to
    // outlive the state.
    return std::make_shared<AboutScreenState>(interactor->packageInfoObs());
}

std::shared_ptr<IAboutScreenRouter> AboutScreen::buildRouter(QWidget* context)
{
    return std::make_shared<AboutScreenRouter>(AppRouter::of(context));
}

} // namespace vandrel
