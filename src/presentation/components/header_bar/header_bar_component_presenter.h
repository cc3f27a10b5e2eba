#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/components/header_bar/header_bar_component_interactor.h"
#include "presentation/components/header_bar/header_bar_component_router.h"

namespace vandrel {

class HeaderBarComponent;

// The header keeps no state of its own: the switch shows the theme in force.
using HeaderBarComponentConfiguration = SviperConfiguration<SviperState, IHeaderBarComponentInteractor,
                                                            IHeaderBarComponentRouter, HeaderBarComponent*>;

class HeaderBarComponentPresenter : public SviperPresenter<HeaderBarComponentConfiguration> {
public:
    using SviperPresenter::SviperPresenter;

    // On: dark; off: light. The switch never chooses "system".
    void onThemeSwitch(bool value) { interactor->setThemeType(value ? AppThemeType::dark : AppThemeType::light); }
    void onSettingsPressed() { router->navigateToSettings(); }
};

} // namespace vandrel
