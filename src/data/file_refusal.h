#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vandrel {

// Why the system refuses to create, read or write a file, in the terms the user is told.
enum class FileRefusal {
    readOnlyFolder, // the folder is on a read-only file system
    readOnlyFile,   // the file may be read but not written
    unreadableFile, // the file may not be read
    noPermission,   // the user may not write in the folder
    notAFolder,     // a file stands where the folder (or one above it) should be
    notAFile,       // a folder stands where the file should be
    notAPlainFile,  // a pipe, a socket or a device stands where the file should be
    missingFolder,  // the folder does not exist
    inUse,          // another program holds the file
    notEnoughSpace, // the disk is full, or the user's quota
    nameTooLong,    // the file system takes no name that long
    other,          // only the system's own words say why
};

// What the system was asked for: to write in the folder, or to read or write a file.
enum class FileAccess { folder, readFile, writeFile };

// The refusal of `access` with the errno `error` (0 when nothing was refused).
FileRefusal fileRefusalOf(int error, FileAccess access);

// A failed file operation as the user is told it.
struct FileFailure {
    FileRefusal cause = FileRefusal::other;
    // What refused: the file, or the folder; notAFolder: the file that stands in the way.
    QString blockingPath;
    // The system's own words, for a cause that no plainer ones say.
    std::string detail;

    bool operator==(const FileFailure&) const = default;

    // The failure a thrown error tells: a FileExcept's refusal, anything else only by its message.
    static FileFailure of(const std::exception_ptr& error);
};

} // namespace vandrel
