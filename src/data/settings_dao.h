#pragma once

#include "data/app_settings.h"
#include "data/database.h"
#include "data/settings_table_item.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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
    // Inserts or replaces the key's row, last value wins: while a write of the key still waits on
    // the database thread, a newer value takes its place and shares its reply. For values that
    // change in bursts (a separator drag stores the layout at every step). `joined`, when given,
    // tells whether the value joined a waiting write. Owner's thread only.
    ThreadReply<void> setSettingsLatest(AppSettings key, QString value, bool* joined = nullptr);

    Database& database() const { return *database_; }

private:
    // The values waiting for a write, by key; the database thread takes them.
    struct Waiting {
        std::mutex mutex;
        std::map<AppSettings, std::string> values;
    };

    std::shared_ptr<Database> database_;
    std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
    // The reply of each key's queued write (owner's thread only).
    std::map<AppSettings, ThreadReply<void>> queuedReplies_;
};

} // namespace vandrel
