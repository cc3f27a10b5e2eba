#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/screens/licenses/licenses_screen_router.h"
#include "presentation/screens/licenses/licenses_screen_state.h"

#include <optional>

namespace vandrel {

using LicensesScreenConfiguration =
    SviperConfiguration<LicensesScreenState, SviperInteractor, ILicensesScreenRouter, LicensesScreenInput>;

// The Licenses screen's logic: which package is open. The screen has no interactor: it shows
// only the data it was opened with.
class LicensesScreenPresenter : public SviperPresenter<LicensesScreenConfiguration> {
public:
    using SviperPresenter::SviperPresenter;

    // A package's index opens its texts; none goes back to the list.
    void onPackagePressed(std::optional<int> index) { state->selectedPackage.setValue(index); }
    void close() { router->close(); }
};

} // namespace vandrel
