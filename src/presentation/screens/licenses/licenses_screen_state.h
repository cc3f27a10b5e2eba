#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "presentation/flow/route_requests.h"

#include <optional>

namespace vandrel {

// The licences the screen shows and the package whose texts are open (none: the list is shown).
class LicensesScreenState : public SviperState {
public:
    void dispose() override { selectedPackage.dispose(); }

    Observable<std::optional<int>> selectedPackage;
};

} // namespace vandrel
