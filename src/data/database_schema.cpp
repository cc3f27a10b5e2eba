#include "data/database_schema.h"

#include "core/logger.h"
#include "core/missing_folders.h"
#include "data/database.h"
#include "data/database_repair.h"
#include "data/database_unavailable.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace vandrel {

namespace {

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

// A file whose check failed although SQLite could open it.
class DamagedFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Once per process, before SQLite starts: its page cache takes a page at a time as it needs them.
// Otherwise each connection starts with a block of twenty pages, all written to at once: memory an
// idle program holds for a database of a few pages.
void configureSqliteOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); });
}

std::unique_ptr<SQLite::Database> openChecked(const QString& filePath)
{
    configureSqliteOnce();
    auto database = std::make_unique<SQLite::Database>(filePath.toStdString(),
                                                       SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // SQLite falls back to reading a file it may not write; nothing could be kept in it.
    if (sqlite3_db_readonly(database->getHandle(), "main") == 1)
        throw DatabaseExcept("the file can only be read");
    // Another process on the same file (a second program instance) waits instead of failing.
    database->setBusyTimeout(5000);
    // Checked before anything is written to it, so a damaged file is moved aside as it was found.
    if (const std::string problem = DatabaseRepair::quickCheck(*database); !problem.empty())
        throw DamagedFile(problem);
    database->exec("PRAGMA journal_mode = WAL");
    database->exec("PRAGMA synchronous = FULL");
    // A file that opens may still refuse to be written: another program holds it (waited for as
    // long as the busy timeout), or the log or index beside it may not be written. Taking the write
    // lock finds that before anything is built on the history; nothing is written.
    database->exec("BEGIN IMMEDIATE");
    database->exec("ROLLBACK");
    DatabaseSchema::migrate(*database, filePath);
    return database;
}

// The permission bits of the path, none when it does not exist.
std::optional<mode_t> modeOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_mode & 07777;
}

// What a failed open leaves behind is taken away again, so that the disk is as it was found: the
// folders it made and the files of the database (with its journals) that were not there before.
class MadeOnDisk {
public:
    explicit MadeOnDisk(const QString& filePath) : folders_(QFileInfo(filePath).absolutePath())
    {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString path = filePath + suffix;
            if (const std::optional<mode_t> mode = modeOf(path))
                modes_.emplace_back(path, *mode);
            else
                files_.push_back(path);
        }
    }

    void takeAway() const
    {
        for (const QString& file : files_)
            QFile::remove(file);
        // SQLite gives an empty journal that it opens the database file's permissions.
        for (const auto& [path, mode] : modes_)
            if (modeOf(path).value_or(mode) != mode)
                ::chmod(QFile::encodeName(path).constData(), mode);
        folders_.removeEmpty();
    }

private:
    std::vector<QString> files_;
    std::vector<std::pair<QString, mode_t>> modes_;
    MissingFolders folders_;
};

// The body of DatabaseSchema::open.
std::unique_ptr<SQLite::Database> openOrReplace(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // Before anything is made: on a nearly full disk the history's writes soon fail.
    if (!DatabaseUnavailable::hasRoom(folder))
        throw DatabaseExcept("Less than " + std::to_string(DatabaseUnavailable::roomNeeded) +
                             " bytes are free on the disk of " + folder.toStdString());
    if (!QDir().mkpath(folder))
        throw DatabaseExcept("Cannot create the database folder " + folder.toStdString());
    std::string problem;
    try {
        return openChecked(filePath);
    } catch (const SQLite::Exception& error) {
        if (!DatabaseRepair::isDamage(error))
            throw;
        problem = error.what();
    } catch (const DamagedFile& error) {
        problem = error.what();
    }
    // Left as it is, a damaged file fails every read and write for as long as the program runs.
    const QString damaged = DatabaseRepair::moveAside(filePath);
    Logger::global().error("Database " + filePath.toStdString() + " is damaged (" + problem + "); moved to " +
                           damaged.toStdString() + " and replaced by a new one");
    auto database = openChecked(filePath);
    DatabaseRecoveryNotice notice = DatabaseRepair::recover(damaged, *database);
    notice.problem = problem;
    Logger::global().warning("Recovered " + std::to_string(notice.settingsRecovered) + " settings and " +
                             std::to_string(notice.screenshotsRecovered) + " screenshot rows from " +
                             damaged.toStdString());
    DatabaseRepair::keepNotice(filePath, std::move(notice));
    return database;
}

} // namespace

std::string DatabaseSchema::quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string TableDescription::createStatement() const
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + DatabaseSchema::quoted(name) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDescription& c = columns[i];
        if (i > 0)
            sql += ", ";
        sql += DatabaseSchema::quoted(c.name) + " " + c.type + (c.nullable ? " NULL" : " NOT NULL");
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
    const MadeOnDisk before(filePath);
    try {
        return openOrReplace(filePath);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The connection is closed by now: what it made can go.
        before.takeAway();
        throw DatabaseUnavailableExcept(DatabaseUnavailable::diagnose(filePath, error));
    }
}

void DatabaseSchema::migrate(SQLite::Database& database, const QString& filePath)
{
    const int stored = userVersion(database);
    if (stored > version) {
        // Written by a newer program: our statements may still work; changing its layout would not.
        Logger::global().warning("Database at version " + std::to_string(stored) + " is newer than this program's " +
                                 std::to_string(version) + "; opened as it is, without migration");
        return;
    }
    if (stored == version)
        return;
    const bool hadLibrary = stored > 0 && tableExists(database, screenshotTable().name);
    if (hadLibrary)
        backUp(database, filePath, stored);

    SQLite::Transaction transaction(database);
    if (stored == 0) {
        for (const TableDescription* table : tables())
            create(database, *table);
    } else {
        if (stored < 2)
            create(database, analyticsTable());
        // The screenshot table is rebuilt in the current layout; its rows come along.
        const std::string table = DatabaseSchema::quoted(screenshotTable().name);
        const std::string previous = "screenshot_table_v" + std::to_string(stored);
        if (hadLibrary)
            database.exec("ALTER TABLE " + table + " RENAME TO " + DatabaseSchema::quoted(previous));
        create(database, screenshotTable());
        if (hadLibrary) {
            const CarriedRows carried = DatabaseRepair::carryScreenshotRows(database, previous, database);
            database.exec("DROP TABLE " + DatabaseSchema::quoted(previous));
            Logger::global().warning("Screenshot table of version " + std::to_string(stored) + " rebuilt: " +
                                     std::to_string(carried.copied) + " rows carried over, " +
                                     std::to_string(carried.skipped) + " without a file path left out");
        }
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
