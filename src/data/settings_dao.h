#pragma once

#include "data/app_settings.h"
#include "data/database.h"
#include "data/settings_table_item.h"

#include <memory>
#include <optional>

namespace vandrel {

// The statements on the settings table.
class SettingsDAO {
public:
    explicit SettingsDAO(std::shared_ptr<Database> database) : database_(std::move(database)) {}

    // The stored text of the key, or none without a row.
    ThreadReply<std::optional<QString>> getSettings(AppSettings key);
    // Inserts or replaces the key's row.
    ThreadReply<void> setSettings(AppSettings key, QString value);
    // The same for a companion; a missing key or value fails before any statement runs.
    ThreadReply<void> setSettings(SettingsTableCompanion row);

    Database& database() const { return *database_; }

private:
    std::shared_ptr<Database> database_;
};

} // namespace vandrel
