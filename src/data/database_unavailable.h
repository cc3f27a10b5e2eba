#pragma once

#include <QString>

#include <string>

namespace vandrel {

// Why the database file cannot be created, opened or written, in the terms the user is told.
enum class DatabaseUnavailableCause {
    readOnlyFolder, // the folder is on a read-only file system
    readOnlyFile,   // the file exists and may not be written
    noPermission,   // the user may not write in the folder
    notAFolder,     // a file stands where the folder (or one above it) should be
    diskFull,
    other,          // only SQLite's or the system's own words say why
};

// A database that cannot be opened where it lives: which file, which folder, and why.
struct DatabaseUnavailable {
    QString filePath;
    QString folder;
    DatabaseUnavailableCause cause = DatabaseUnavailableCause::other;
    // notAFolder: the file that stands in the way.
    QString blockingPath;
    // What SQLite or the system said.
    std::string detail;

    // Looks at the file's place on disk, writing nothing, to tell why opening it failed with
    // `detail` (and SQLite's primary result code, 0 when the failure was not SQLite's).
    static DatabaseUnavailable diagnose(const QString& filePath, std::string detail, int sqliteCode = 0);

    // The cause of a refused write: `accessError` is the errno with which the system refused write
    // access to the file (when `onFile`) or to the nearest existing folder on its way, 0 when it
    // allowed it.
    static DatabaseUnavailableCause causeOf(int accessError, bool onFile, int sqliteCode);
};

} // namespace vandrel
