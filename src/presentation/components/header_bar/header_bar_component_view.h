#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/components/header_bar/header_bar_component_presenter.h"

namespace vandrel {

class AppButtonIcon;
class AppButtonSwitch;

// One row, stretched to the title bar's height: the title taking the free width, a 48-pixel gap,
// the theme switch, the settings button and a divider before the window buttons. A change of theme
// or language updates the row in place, so the switch slides to its new position.
class HeaderBarComponentView : public SviperView<HeaderBarComponentPresenter> {
public:
    AppButtonSwitch* themeSwitch() const;
    AppButtonIcon* settingsButton() const;

protected:
    void init() override;
};

} // namespace vandrel
