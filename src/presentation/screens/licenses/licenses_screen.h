#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/licenses/licenses_screen_presenter.h"

namespace vandrel {

// The Licenses screen: the packages the program ships, and for a chosen one its licence texts. A
// dialog route of the main window, opened from the About screen with the data it has read.
class LicensesScreen : public SviperPage<LicensesScreenPresenter> {
public:
    explicit LicensesScreen(LicensesScreenInput input);

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<LicensesScreenState> buildState(SviperInteractor* interactor) override;
    std::shared_ptr<ILicensesScreenRouter> buildRouter(QWidget* context) override;
};

} // namespace vandrel
