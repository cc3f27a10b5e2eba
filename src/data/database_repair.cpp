#include "data/database_repair.h"

#include "core/logger.h"
#include "data/database.h"
#include "data/database_schema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

namespace vandrel {

namespace {

// The column kinds of the screenshot table, as far as copying cares.
enum class Kind { integer, text };

Kind kindOf(const ColumnDescription& column)
{
    return column.type == "INTEGER" ? Kind::integer : Kind::text;
}

std::set<std::string> columnsOf(SQLite::Database& database, const std::string& table)
{
    std::set<std::string> names;
    SQLite::Statement query(database, "PRAGMA table_info(" + DatabaseSchema::quoted(table) + ")");
    while (query.executeStep())
        names.insert(query.getColumn(1).getString());
    return names;
}

// The process-wide notices, like the database server registry: every window of the process shares
// the one file, and the user hears of its recovery once.
struct Notices {
    std::mutex mutex;
    std::map<QString, DatabaseRecoveryNotice> byFile;
};

Notices& notices()
{
    static Notices instance;
    return instance;
}

// Steps through the rows of `select` in `from`, handing each to `take` (false: the row lacks what a
// row must have). A failure to read ends the walk with what was read so far; a failure of `take`
// (writing the copy) is passed on.
template <class Take>
void readRows(SQLite::Database& from, const std::string& select, CarriedRows& carried, const char* what, Take take)
{
    std::optional<SQLite::Statement> rows;
    for (;;) {
        try {
            if (!rows)
                rows.emplace(from, select);
            if (!rows->executeStep())
                return;
        } catch (const SQLite::Exception& error) {
            Logger::global().warning(std::string(what) + " rows stopped at damage after " +
                                     std::to_string(carried.copied) + ": " + error.what());
            carried.cutShort = true;
            return;
        }
        if (take(*rows))
            ++carried.copied;
        else
            ++carried.skipped;
    }
}

} // namespace

bool DatabaseRepair::isDamage(const SQLite::Exception& error)
{
    const int code = error.getErrorCode() & 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

std::string DatabaseRepair::quickCheck(SQLite::Database& database)
{
    SQLite::Statement check(database, "PRAGMA quick_check(5)");
    std::string found;
    while (check.executeStep()) {
        const std::string line = check.getColumn(0).getString();
        if (line == "ok")
            continue;
        found += found.empty() ? line : "; " + line;
    }
    return found;
}

CarriedRows DatabaseRepair::carryScreenshotRows(SQLite::Database& from, const std::string& table,
                                                SQLite::Database& to)
{
    CarriedRows carried;
    const std::vector<ColumnDescription>& columns = DatabaseSchema::screenshotTable().columns;
    std::set<std::string> present;
    try {
        present = columnsOf(from, table);
    } catch (const SQLite::Exception& error) {
        Logger::global().warning("Screenshot rows could not be listed: " + std::string(error.what()));
        carried.cutShort = true;
        return carried;
    }
    if (!present.count("file_path"))
        return carried;

    // Only our own column names go into the statements; the file only says which of them it has.
    std::string select = "SELECT ";
    std::string insert = "INSERT INTO " + DatabaseSchema::quoted(DatabaseSchema::screenshotTable().name) + " (";
    std::string values = " VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            select += ", ";
            insert += ", ";
            values += ", ";
        }
        const std::string& name = columns[i].name;
        select += present.count(name) ? DatabaseSchema::quoted(name) : std::string("NULL");
        insert += DatabaseSchema::quoted(name);
        values += "?";
    }
    select += " FROM " + DatabaseSchema::quoted(table) + " ORDER BY rowid";
    insert += ")" + values + ")";

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    SQLite::Statement add(to, insert);
    readRows(from, select, carried, "Screenshot", [&](SQLite::Statement& rows) {
        const SQLite::Column path = rows.getColumn(3);
        if (!path.isText() || path.getString().empty())
            return false;
        add.reset();
        add.clearBindings();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const SQLite::Column value = rows.getColumn(static_cast<int>(i));
            const int at = static_cast<int>(i) + 1;
            if (columns[i].name == "created_at") {
                if (value.isInteger())
                    add.bind(at, static_cast<std::int64_t>(value.getInt64()));
                else if (value.isFloat() && std::abs(value.getDouble()) < 1e15)
                    add.bind(at, static_cast<std::int64_t>(std::llround(value.getDouble())));
                else
                    add.bind(at, static_cast<std::int64_t>(now));
            } else if (kindOf(columns[i]) == Kind::integer && value.isInteger()) {
                add.bind(at, static_cast<std::int64_t>(value.getInt64()));
            } else if (kindOf(columns[i]) == Kind::text && value.isText()) {
                add.bind(at, value.getString());
            } // anything else stays NULL (the id: SQLite gives a new one)
        }
        try {
            add.exec();
        } catch (const SQLite::Exception& error) {
            if ((error.getErrorCode() & 0xFF) != SQLITE_CONSTRAINT)
                throw;
            // An id that is taken already: the row comes with a new one.
            add.reset();
            add.bind(1);
            add.exec();
        }
        return true;
    });
    return carried;
}

CarriedRows DatabaseRepair::carrySettingsRows(SQLite::Database& from, SQLite::Database& to)
{
    CarriedRows carried;
    const std::string table = DatabaseSchema::quoted(DatabaseSchema::settingsTable().name);
    SQLite::Statement add(to, "INSERT OR REPLACE INTO " + table + " (\"key\", \"value\") VALUES (?, ?)");
    readRows(from, "SELECT \"key\", \"value\" FROM " + table + " ORDER BY rowid", carried, "Settings",
             [&](SQLite::Statement& rows) {
                 const SQLite::Column key = rows.getColumn(0);
                 const SQLite::Column value = rows.getColumn(1);
                 if (!key.isText() || !value.isText())
                     return false;
                 add.reset();
                 add.bind(1, key.getString());
                 add.bind(2, value.getString());
                 add.exec();
                 return true;
             });
    return carried;
}

QString DatabaseRepair::moveAside(const QString& filePath)
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString target = filePath + ".damaged-" + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = filePath + ".damaged-" + stamp + "-" + QString::number(n);
    if (!QFile::rename(filePath, target))
        throw DatabaseExcept("The damaged database " + filePath.toStdString() + " cannot be moved aside");
    // The journal files belong to the damaged file: they go with it, and must not meet the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(filePath + suffix) && !QFile::rename(filePath + suffix, target + suffix))
            QFile::remove(filePath + suffix);
    }
    return target;
}

DatabaseRecoveryNotice DatabaseRepair::recover(const QString& damagedPath, SQLite::Database& fresh)
{
    DatabaseRecoveryNotice notice;
    notice.damagedPath = damagedPath;
    try {
        SQLite::Database damaged(damagedPath.toStdString(), SQLite::OPEN_READONLY);
        // Lets SQLite read the pages that remain of a file shorter than its header says (it refuses
        // the whole file otherwise); nothing is written through this read-only connection.
        damaged.exec("PRAGMA writable_schema = ON");
        SQLite::Transaction transaction(fresh);
        notice.settingsRecovered = carrySettingsRows(damaged, fresh).copied;
        notice.screenshotsRecovered =
            carryScreenshotRows(damaged, DatabaseSchema::screenshotTable().name, fresh).copied;
        transaction.commit();
    } catch (const SQLite::Exception& error) {
        Logger::global().warning("Nothing was recovered from the damaged database " + damagedPath.toStdString() +
                                 ": " + error.what());
        notice.settingsRecovered = notice.screenshotsRecovered = 0;
    }
    return notice;
}

void DatabaseRepair::keepNotice(const QString& filePath, DatabaseRecoveryNotice notice)
{
    std::lock_guard lock(notices().mutex);
    notices().byFile[filePath] = std::move(notice);
}

std::optional<DatabaseRecoveryNotice> DatabaseRepair::takeNotice(const QString& filePath)
{
    std::lock_guard lock(notices().mutex);
    auto it = notices().byFile.find(filePath);
    if (it == notices().byFile.end())
        return std::nullopt;
    DatabaseRecoveryNotice notice = std::move(it->second);
    notices().byFile.erase(it);
    return notice;
}

} // namespace vandrel
