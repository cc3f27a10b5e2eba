/*
 * Answers the version and build number from macros that must be string literals, fixed at compile
 * time.
 */
#include "app/services/package_info_service.h"

#ifndef VANDREL_VERSION
#error "The build passes VANDREL_VERSION and VANDREL_BUILD_NUMBER"
#endif

namespace vandrel {

QCoro::Task<PackageInfo> PackageInfoService::loadPackageInfo()
{
    co_return PackageInfo{QStringLiteral(VANDREL_VERSION), QStringLiteral(VANDREL_BUILD_NUMBER)};
}

} // namespace vandrel
