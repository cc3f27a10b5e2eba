/*
 * Groups licence texts by package: an entry's paragraphs are stored once, and each package it
 * names records the entry's index. The constructor adds every entry and then sorts; after a direct
 * call to addLicense, sortPackages must run again to restore display order.
 */
#include "entities/license_data.h"

#include <algorithm>

namespace vandrel {

LicenseData::LicenseData(const std::vector<LicenseEntry>& entries)
{
    for (const LicenseEntry& entry : entries)
        addLicense(entry);
    sortPackages();
}

void LicenseData::addLicense(const LicenseEntry& entry)
{
    // Taken before the paragraphs are appended below, so it is the slot they will occupy.
    const int index = static_cast<int>(licenses_.size());
    for (const QString& package : entry.packages) {
        auto it = bindings_.find(package);
        if (it == bindings_.end()) {
            it = bindings_.insert(package, {});
            if (!firstPackage_)
                firstPackage_ = package;
            packages_.push_back(package);
        }
        it->push_back(index);
    }
    licenses_.push_back(entry.paragraphs);
}

void LicenseData::sortPackages()
{
    std::stable_sort(packages_.begin(), packages_.end(), [this](const QString& a, const QString& b) {
        const bool aFirst = firstPackage_ && a == *firstPackage_;
        const bool bFirst = firstPackage_ && b == *firstPackage_;
        // True when exactly one side is the first package.
        if (aFirst != bFirst)
            return aFirst;
        // Code unit by code unit, no locale collation.
        return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive) < 0;
    });
}

} // namespace vandrel
