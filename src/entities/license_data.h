#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vandrel {

// One paragraph of a licence text, its lines separated by "\n"; an indent of -1 means centred.
struct LicenseParagraph {
    QString text;
    int indent = 0;
    bool operator==(const LicenseParagraph&) const = default;
};

// One entry of the licence registry: the packages it applies to and its text.
struct LicenseEntry {
    std::vector<QString> packages;
    std::vector<LicenseParagraph> paragraphs;
};

// The open-source licence texts grouped by package, for the licences screen.
class LicenseData {
public:
    LicenseData() = default;
    // Adds the entries in registry order, then sorts the packages.
    explicit LicenseData(const std::vector<LicenseEntry>& entries);

    void addLicense(const LicenseEntry& entry);
    // The first package met stays first; the others follow by their lower-cased names.
    void sortPackages();

    // One paragraph list per entry, in registry order.
    const std::vector<std::vector<LicenseParagraph>>& licenses() const { return licenses_; }
    // Every package once, in display order.
    const std::vector<QString>& packages() const { return packages_; }
    const std::optional<QString>& firstPackage() const { return firstPackage_; }
    // The indices into licenses() that apply to a package, ascending; empty for an unknown one.
    std::vector<int> licenseIndices(const QString& package) const { return bindings_.value(package); }

private:
    std::vector<std::vector<LicenseParagraph>> licenses_;
    QHash<QString, std::vector<int>> bindings_;
    std::vector<QString> packages_;
    std::optional<QString> firstPackage_;
};

} // namespace vandrel
