#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace vandrel {

// One row of the settings table.
struct SettingsTableItem {
    QString key;
    QString value;

    bool operator==(const SettingsTableItem&) const = default;
    std::size_t hash() const;
    // "SettingsTableItem(key: …, value: …)"
    std::string toString() const;
};

// The columns of a settings row to insert; both are required.
struct SettingsTableCompanion {
    std::optional<QString> key;
    std::optional<QString> value;
};

} // namespace vandrel

template <>
struct std::hash<vandrel::SettingsTableItem> {
    std::size_t operator()(const vandrel::SettingsTableItem& item) const { return item.hash(); }
};
