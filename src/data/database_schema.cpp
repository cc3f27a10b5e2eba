#include "data/database_schema.h"

#include "core/logger.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace vandrel {

namespace {

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

int userVersion(SQLite::Database& database)
{
    return database.execAndGet("PRAGMA user_version").getInt();
}

bool tableExists(SQLite::Database& database, const std::string& name)
{
    SQLite::Statement query(database, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, name);
    query.executeStep();
    return query.getColumn(0).getInt() > 0;
}

void create(SQLite::Database& database, const TableDescription& table)
{
    database.exec(table.createStatement());
}

void backUp(SQLite::Database& database, const QString& filePath, int fromVersion)
{
    const QString target = DatabaseSchema::backupPath(filePath, fromVersion);
    SQLite::Database copy(target.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    SQLite::Backup backup(copy, database);
    backup.executeStep(); // all pages at once
    Logger::global().warning("Database at version " + std::to_string(fromVersion) + " backed up to " +
                             target.toStdString() + " before its screenshot table is rebuilt");
}

} // namespace

std::string TableDescription::createStatement() const
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(name) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDescription& c = columns[i];
        if (i > 0)
            sql += ", ";
        sql += quoted(c.name) + " " + c.type + (c.nullable ? " NULL" : " NOT NULL");
        if (!c.constraint.empty())
            sql += " " + c.constraint;
    }
    return sql + ")";
}

const TableDescription& DatabaseSchema::settingsTable()
{
    static const TableDescription table{"settings_table",
                                        {{"key", "TEXT", false, "UNIQUE"}, {"value", "TEXT", false, ""}}};
    return table;
}

const TableDescription& DatabaseSchema::analyticsTable()
{
    static const TableDescription table{
        "analytics_table",
        {{"id", "INTEGER", false, "PRIMARY KEY AUTOINCREMENT"}, {"value", "TEXT", false, ""}}};
    return table;
}

const TableDescription& DatabaseSchema::screenshotTable()
{
    static const TableDescription table{"screenshot_table",
                                        {{"id", "INTEGER", false, "PRIMARY KEY AUTOINCREMENT"},
                                         {"parent_id", "INTEGER", true, ""},
                                         {"created_at", "INTEGER", false, ""},
                                         {"file_path", "TEXT", false, ""},
                                         {"data", "TEXT", true, ""},
                                         {"thumbnail", "TEXT", true, ""},
                                         {"width", "INTEGER", true, ""},
                                         {"height", "INTEGER", true, ""}}};
    return table;
}

std::vector<const TableDescription*> DatabaseSchema::tables()
{
    return {&settingsTable(), &analyticsTable(), &screenshotTable()};
}

std::unique_ptr<SQLite::Database> DatabaseSchema::open(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("Cannot create the database folder " + folder.toStdString());
    auto database = std::make_unique<SQLite::Database>(filePath.toStdString(),
                                                       SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Another process on the same file (a second program instance) waits instead of failing.
    database->setBusyTimeout(5000);
    database->exec("PRAGMA journal_mode = WAL");
    database->exec("PRAGMA synchronous = FULL");
    migrate(*database, filePath);
    return database;
}

void DatabaseSchema::migrate(SQLite::Database& database, const QString& filePath)
{
    const int stored = userVersion(database);
    if (stored >= version)
        return;
    if (stored > 0 && tableExists(database, screenshotTable().name))
        backUp(database, filePath, stored);

    SQLite::Transaction transaction(database);
    if (stored == 0) {
        for (const TableDescription* table : tables())
            create(database, *table);
    } else {
        if (stored < 2)
            create(database, analyticsTable());
        if (stored < 3)
            create(database, screenshotTable());
        database.exec("DROP TABLE IF EXISTS " + quoted(screenshotTable().name));
        create(database, screenshotTable());
    }
    database.exec("PRAGMA user_version = " + std::to_string(version));
    transaction.commit();
}

QString DatabaseSchema::backupPath(const QString& filePath, int fromVersion)
{
    const QString base = filePath + ".v" + QString::number(fromVersion);
    QString candidate = base + ".bak";
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + "." + QString::number(n) + ".bak";
    return candidate;
}

} // namespace vandrel
