/*
 * Supplies the view, state and router of the Licenses page; the state is made without the
 * interactor, and the router wraps the AppRouter found from the widget context it is given.
 */
#include "presentation/screens/licenses/licenses_screen.h"

#include "presentation/screens/licenses/licenses_screen_view.h"

namespace vandrel {

LicensesScreen::LicensesScreen(LicensesScreenInput input) : SviperPage(QStringLiteral("LicensesScreen"), std::move(input)) {}

std::unique_ptr<SviperViewBase> LicensesScreen::buildView()
{
    return std::make_unique<LicensesScreenView>();
}

std::shared_ptr<LicensesScreenState> LicensesScreen::buildState(SviperInteractor*)
{
    return std::make_shared<LicensesScreenState>();
}

std::shared_ptr<ILicensesScreenRouter> LicensesScreen::buildRouter(QWidget* context)
{
    return std::make_shared<LicensesScreenRouter>(AppRouter::of(context));
}

} // namespace vandrel
