#pragma once

#include <QString>

#include <optional>
#include <string>

namespace SQLite {
class Database;
class Exception;
} // namespace SQLite

namespace vandrel {

// What opening the database did about a damaged file. The program tells the user once.
struct DatabaseRecoveryNotice {
    QString damagedPath;   // where the damaged file now lies; it is kept, never deleted
    std::string problem;   // what the check or SQLite said about it
    int settingsRecovered = 0;
    int screenshotsRecovered = 0;
};

// Rows carried from one table to another, and what could not come.
struct CarriedRows {
    int copied = 0;
    int skipped = 0;        // rows without the values a row must have
    bool cutShort = false;  // reading stopped at damage; the rows after it did not come
};

// Reading a database that may be damaged or of an older layout, and replacing a damaged file.
class DatabaseRepair {
public:
    // Whether an SQLite failure means the file itself is damaged (rather than busy, full, locked or
    // not permitted, which moving it aside would not mend).
    static bool isDamage(const SQLite::Exception& error);
    // Empty when SQLite's quick check finds the file sound, otherwise what it found.
    static std::string quickCheck(SQLite::Database& database);

    // Copies the screenshot rows of `table` in `from` into the screenshot table of `to`, one by one.
    // The columns the source has map across by name, the others take their defaults; a row without
    // a file path is skipped, a value of the wrong kind becomes NULL (a creation time: now).
    static CarriedRows carryScreenshotRows(SQLite::Database& from, const std::string& table, SQLite::Database& to);
    // Copies the settings rows whose key and value are texts.
    static CarriedRows carrySettingsRows(SQLite::Database& from, SQLite::Database& to);

    // Moves a damaged file (and its journal files) aside as "<file>.damaged-<time>", and answers
    // that path; throws when it cannot be moved.
    static QString moveAside(const QString& filePath);
    // Reads what the damaged file at `damagedPath` still gives into the fresh database, in one
    // transaction; a file that no longer opens at all gives nothing.
    static DatabaseRecoveryNotice recover(const QString& damagedPath, SQLite::Database& fresh);

    // The notice of the file's last recovery in this process, for the program to show; given once.
    static void keepNotice(const QString& filePath, DatabaseRecoveryNotice notice);
    static std::optional<DatabaseRecoveryNotice> takeNotice(const QString& filePath);
};

} // namespace vandrel
