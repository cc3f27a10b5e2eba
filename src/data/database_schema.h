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
    // synchronisation, and migrates it to `version`.
    static std::unique_ptr<SQLite::Database> open(const QString& filePath);

    // Brings the file's schema to `version`. A step that drops the screenshot table first copies
    // the whole file to a backup beside it; the steps run in one transaction.
    static void migrate(SQLite::Database& database, const QString& filePath);

    // The backup of a file at the given version: "<file>.v<version>.bak", numbered when taken.
    static QString backupPath(const QString& filePath, int fromVersion);
};

} // namespace vandrel
