#include "data/settings_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace vandrel {

ThreadReply<std::optional<QString>> SettingsDAO::getSettings(AppSettings key)
{
    const std::string keyName(name(key));
    return database_->run<std::optional<QString>>([keyName](SQLite::Database& db) -> std::optional<QString> {
        SQLite::Statement query(db, R"(SELECT "value" FROM "settings_table" WHERE "key" = ?)");
        query.bind(1, keyName);
        if (!query.executeStep())
            return std::nullopt;
        return QString::fromStdString(query.getColumn(0).getString());
    });
}

ThreadReply<void> SettingsDAO::setSettings(AppSettings key, QString value)
{
    return setSettings(SettingsTableCompanion{QString::fromUtf8(name(key)), std::move(value)});
}

ThreadReply<void> SettingsDAO::setSettings(SettingsTableCompanion row)
{
    if (!row.key || !row.value)
        return ThreadReply<void>::failed(
            std::make_exception_ptr(DatabaseExcept("A settings row needs both a key and a value")));
    const std::string key = row.key->toStdString();
    const std::string value = row.value->toStdString();
    return database_->run<void>([key, value](SQLite::Database& db) {
        SQLite::Statement insert(db, R"(INSERT OR REPLACE INTO "settings_table" ("key", "value") VALUES (?, ?))");
        insert.bind(1, key);
        insert.bind(2, value);
        insert.exec();
    });
}

} // namespace vandrel
