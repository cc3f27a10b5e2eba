/*
 * Reads and writes the settings table in jobs run through the database, each answered by a
 * ThreadReply. A plain write queues one job per call. The latest-wins write instead parks its
 * value in a mutex-guarded map shared with the job, so a burst for one key ends in one statement.
 * The job takes the value out of the map when it runs, and the next value after that queues a new
 * job.
 */
#include "data/settings_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace vandrel {

namespace {

void insertRow(SQLite::Database& db, const std::string& key, const std::string& value)
{
    SQLite::Statement insert(db, R"(INSERT OR REPLACE INTO "settings_table" ("key", "value") VALUES (?, ?))");
    insert.bind(1, key);
    insert.bind(2, value);
    insert.exec();
}

} // namespace

ThreadReply<std::optional<QString>> SettingsDAO::getSettings(AppSettings key)
{
    // The job holds its own copy of the name, since it may run after this call has returned.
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
    return database_->run<void>([key, value](SQLite::Database& db) { insertRow(db, key, value); });
}

ThreadReply<void> SettingsDAO::setSettingsLatest(AppSettings key, QString value, bool* joined)
{
    {
        std::lock_guard lock(waiting_->mutex);
        const auto waiting = waiting_->values.find(key);
        if (joined)
            *joined = waiting != waiting_->values.end();
        // An entry still in the map has not been taken by its job, so replacing the text is
        // enough. With A, B and C set before the job runs, A queues it, B and C overwrite the
        // text, the row gets C and all three callers hold the same reply.
        if (waiting != waiting_->values.end()) {
            waiting->second = value.toStdString();
            return queuedReplies_.at(key);
        }
        waiting_->values[key] = value.toStdString();
    }
    // The write takes whatever value is waiting when it runs.
    ThreadReply<void> reply =
        database_->run<void>([waiting = waiting_, key, keyName = std::string(name(key))](SQLite::Database& db) {
            std::string latest;
            {
                // The lock covers only the taking of the value; the insert runs outside it, so the
                // owner's thread never waits here for the statement.
                std::lock_guard lock(waiting->mutex);
                const auto found = waiting->values.find(key);
                if (found == waiting->values.end())
                    return;
                latest = std::move(found->second);
                // Erased under the same lock as the read: a value set later finds no entry and
                // queues its own write instead of joining one that has already picked its text.
                waiting->values.erase(found);
            }
            insertRow(db, keyName, latest);
        });
    // Replaces the reply of the key's previous write. An old reply may stay here after its job,
    // but it is read only while a value of the key is waiting.
    queuedReplies_[key] = reply;
    return reply;
}

} // namespace vandrel
