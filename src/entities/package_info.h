#pragma once

#include <QString>

namespace vandrel {

// The running program's own version record.
struct PackageInfo {
    // Such as "1.2.3".
    QString version;
    QString buildNumber;

    bool operator==(const PackageInfo&) const = default;
};

} // namespace vandrel
