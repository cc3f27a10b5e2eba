/*
 * Maps the build's flavour setting to an enum value, and that value to the object holding its
 * settings; without a VANDREL_FLAVOR definition the build counts as development.
 */
#include "app/flavor.h"

#ifndef VANDREL_FLAVOR
#define VANDREL_FLAVOR "development"
#endif

namespace vandrel {

const char* name(AppFlavor flavor)
{
    return flavor == AppFlavor::production ? "production" : "development";
}

AppFlavor flavorFromSetting(std::string_view setting)
{
    for (AppFlavor flavor : kAppFlavors) {
        // The match is case-sensitive, so "Production" ends up as development.
        if (setting == name(flavor))
            return flavor;
    }
    return AppFlavor::development;
}

AppFlavor buildFlavor()
{
    return flavorFromSetting(VANDREL_FLAVOR);
}

std::shared_ptr<const Flavor> makeFlavor(AppFlavor flavor)
{
    if (flavor == AppFlavor::production)
        return std::make_shared<ProductionFlavor>();
    return std::make_shared<DevelopmentFlavor>();
}

} // namespace vandrel
