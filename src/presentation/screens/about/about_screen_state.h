#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "entities/license_data.h"
#include "entities/package_info.h"

#include <optional>

namespace vandrel {

// What the About screen shows: the licence data it loads itself, and the program's version record,
// which the application repository owns and loads at start.
class AboutScreenState : public SviperState {
public:
    explicit AboutScreenState(IObservable<std::optional<PackageInfo>>& packageInfo) : packageInfo(packageInfo) {}

    void dispose() override { licenseData.dispose(); }

    // None until the licence registry has been read.
    Observable<std::optional<LicenseData>, NeverEqual<std::optional<LicenseData>>> licenseData;
    IObservable<std::optional<PackageInfo>>& packageInfo;
};

} // namespace vandrel
