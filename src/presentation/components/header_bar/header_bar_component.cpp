/*
 * Makes the header's view, interactor and router, and carries its two actions outward: a theme
 * choice goes to the application's actions, a settings press to the router.
 */
#include "presentation/components/header_bar/header_bar_component.h"

#include "app/app_configuration.h"
#include "core/async/run_unawaited.h"
#include "core/views/inherited_value.h"
#include "presentation/components/header_bar/header_bar_component_view.h"

namespace vandrel {

void HeaderBarComponentInteractor::setThemeType(AppThemeType type)
{
    configuration_.actionProvider().app().setThemeBrightness()->call(type);
}

void HeaderBarComponentRouter::navigateToSettings()
{
    // Navigation is started without waiting for it, so the press handler returns before its
    // outcome is known.
    runUnawaited(router_.navigateToSettingsScreen(), "navigateToSettingsScreen");
}

std::unique_ptr<SviperViewBase> HeaderBarComponent::buildView()
{
    return std::make_unique<HeaderBarComponentView>();
}

std::shared_ptr<IHeaderBarComponentInteractor> HeaderBarComponent::buildInteractor(QWidget* context)
{
    // The interactor keeps this as a reference, so the configuration must outlive it.
    return std::make_shared<HeaderBarComponentInteractor>(get<IAppConfiguration>(context));
}

std::shared_ptr<IHeaderBarComponentRouter> HeaderBarComponent::buildRouter(QWidget* context)
{
    return std::make_shared<HeaderBarComponentRouter>(AppRouter::of(context));
}

} // namespace vandrel
