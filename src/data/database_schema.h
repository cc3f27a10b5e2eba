#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace vandrel {

struct ColumnDescription {
    std::string name;
    std::string type;
    bool nullable = false;
    std::string constraint;
};

struct TableDescription {
    std::string name;
    std::vector<ColumnDescription> columns;

    // "CREATE TABLE IF NOT EXISTS" with every column as its name, type, NULL or NOT NULL and
    // constraint, in column order.
    std::string createStatement() const;
};

// The file's tables, their migration and the way the file is opened.
class DatabaseSchema {
public:
    static constexpr int version = 7;
    static constexpr const char* fileName = "app.sqlite";

    static const TableDescription& settingsTable();
    static const TableDescription& analyticsTable();
    static const TableDescription& screenshotTable();
    // In the order they are created: settings, analytics, screenshot.
    static std::vector<const TableDescription*> tables();

    // Opens (creating when missing) the file and its folder, with write-ahead logging and full
    // synchronisation, checks it and migrates it to `version`. A damaged file is moved aside (kept),
    // a fresh one takes its place with what the damaged one still gives, and the program is left a
    // notice to show (DatabaseRepair::takeNotice). A file that cannot be created, opened or written
    // fails with DatabaseUnavailableExcept, and what the attempt made on disk is taken away again.
    static std::unique_ptr<SQLite::Database> open(const QString& filePath);

    // Brings the file's schema to `version`. A step that rebuilds the screenshot table first copies
    // the whole file to a backup beside it and carries the rows over; the steps run in one
    // transaction. A file of a newer version is left as it is.
    static void migrate(SQLite::Database& database, const QString& filePath);

    // A table or column name as it appears in our statements.
    static std::string quoted(const std::string& name);

    // The backup of a file at the given version: "<file>.v<version>.bak", numbered when taken.
    static QString backupPath(const QString& filePath, int fromVersion);
};

} // namespace vandrel
