#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace vandrel {

// Why the database file cannot be created, opened, read or written, in the terms the user is told.
enum class DatabaseUnavailableCause {
    readOnlyFolder, // the folder is on a read-only file system
    readOnlyFile,   // the file, or a journal beside it, may be read but not written
    unreadableFile, // the file, or a journal beside it, may not be read
    noPermission,   // the user may not write in the folder
    notAFolder,     // a file stands where the folder (or one above it) should be
    notAFile,       // a folder stands where the file, or a journal beside it, should be
    notAPlainFile,  // a pipe, a socket or a device stands there
    inUse,          // another program holds the file
    notEnoughSpace, // the disk has less room left than the history needs
    other,          // only SQLite's or the system's own words say why
};

// What the system was asked for: to write in the folder, or to read or write a file.
enum class DatabaseAccess { folder, readFile, writeFile };

// A database that cannot be opened where it lives: which file, which folder, and why.
struct DatabaseUnavailable {
    QString filePath;
    QString folder;
    DatabaseUnavailableCause cause = DatabaseUnavailableCause::other;
    // What refused: the file, a journal beside it or the folder; notAFolder: the file that stands in
    // the way.
    QString blockingPath;
    // What SQLite or the system said.
    std::string detail;

    // The free room the history needs on its disk: SQLite's write-ahead log grows to about this size
    // (1000 pages of 4 KiB) before it is folded back into the file.
    static constexpr std::uint64_t roomNeeded = 4 * 1024 * 1024;
    // Whether the disk of the folder (or of its nearest existing folder above) has that room.
    static bool hasRoom(const QString& folder);

    // Looks at the file's place on disk, writing nothing, to tell why opening it failed with
    // `detail` (and SQLite's primary result code, 0 when the failure was not SQLite's).
    static DatabaseUnavailable diagnose(const QString& filePath, std::string detail, int sqliteCode = 0);

    // The cause of a failure with SQLite's primary result code (0 when the failure was not SQLite's),
    // when the system refuses `access` with the errno `accessError` (ENOSPC: the disk lacks the room;
    // 0 when nothing is refused).
    static DatabaseUnavailableCause causeOf(int sqliteCode, int accessError, DatabaseAccess access);
};

} // namespace vandrel
