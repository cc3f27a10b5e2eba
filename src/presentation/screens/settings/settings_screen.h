#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/settings/settings_screen_presenter.h"

#include <memory>
#include <utility>

namespace vandrel {

class IKeyboardGrab;

// The Settings screen: the interface language, the screenshot folder and the screenshot hot key.
// A dialog route of the main window; every change takes effect at once.
class SettingsScreen : public SviperPage<SettingsScreenPresenter> {
public:
    // With the application's keyboard grab.
    SettingsScreen();
    // With the keyboard grab the hot-key field holds while it records.
    explicit SettingsScreen(std::shared_ptr<IKeyboardGrab> keyboard);

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<ISettingsScreenInteractor> buildInteractor(QWidget* context) override;
    std::shared_ptr<SettingsScreenState> buildState(ISettingsScreenInteractor* interactor) override;
    std::shared_ptr<ISettingsScreenRouter> buildRouter(QWidget* context) override;

private:
    std::shared_ptr<IKeyboardGrab> keyboard_;
};

} // namespace vandrel
