#pragma once

#include "entities/package_info.h"

#include <qcoro/qcorotask.h>

namespace vandrel {

// The running program's version and build number, as the build stamped them.
class PackageInfoService {
public:
    QCoro::Task<PackageInfo> loadPackageInfo();
};

} // namespace vandrel
