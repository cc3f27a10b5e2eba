#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/about/about_screen_presenter.h"

namespace vandrel {

// The About screen: the program's logo, name and version, the maker's links and the licences of
// the software it is built on. A dialog route of the main window.
//
// The pattern of every screen module: the page builds its roles in the fixed order (interactor and
// router from the context, the state from the interactor), the presenter holds them, the view
// builds the widgets in init() and binds them to the state with observers. Tests replace the
// interactor or the router by overriding their builders.
class AboutScreen : public SviperPage<AboutScreenPresenter> {
public:
    AboutScreen();

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<IAboutScreenInteractor> buildInteractor(QWidget* context) override;
    std::shared_ptr<AboutScreenState> buildState(IAboutScreenInteractor* interactor) override;
    std::shared_ptr<IAboutScreenRouter> buildRouter(QWidget* context) override;
};

} // namespace vandrel
