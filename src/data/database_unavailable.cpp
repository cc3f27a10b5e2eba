#include "data/database_unavailable.h"

#include "core/except.h"
#include "core/missing_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vandrel {

namespace {

// The errno with which the system refuses this user `mode` access to the path, 0 when it allows it.
int refusal(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

struct Refused {
    int error = 0;
    FileAccess access = FileAccess::folder;
    QString path;
    // A pipe, a socket or a device: SQLite reads and writes it only to fail with "disk I/O error".
    bool special = false;
};

// The first thing on the way to reading and writing the database that is refused: the file and the
// journals SQLite keeps beside it (the rollback journal of a crashed write included), the folder
// that takes new journals, the room on its disk.
Refused firstRefusal(const QString& filePath, const QString& folder)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = filePath + suffix;
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (info.isDir())
            return {EISDIR, FileAccess::writeFile, path};
        if (!info.isFile())
            return {0, FileAccess::writeFile, path, true};
        if (const int error = refusal(path, R_OK))
            return {error, FileAccess::readFile, path};
        if (const int error = refusal(path, W_OK))
            return {error, FileAccess::writeFile, path};
    }
    if (const int error = refusal(folder, W_OK | X_OK))
        return {error, FileAccess::folder, folder};
    if (!DatabaseUnavailable::hasRoom(folder))
        return {ENOSPC, FileAccess::folder, folder};
    return {};
}

} // namespace

bool DatabaseUnavailable::hasRoom(const QString& folder)
{
    struct statvfs space {};
    const QString existing = MissingFolders(folder).nearestExisting();
    if (::statvfs(QFile::encodeName(existing).constData(), &space) != 0)
        return true; // nothing known: opening the file tells
    return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize >= roomNeeded;
}

FileRefusal DatabaseUnavailable::causeOf(int sqliteCode, int accessError, FileAccess access)
{
    if (sqliteCode == SQLITE_FULL)
        return FileRefusal::notEnoughSpace;
    if (sqliteCode == SQLITE_BUSY)
        return FileRefusal::inUse;
    return fileRefusalOf(accessError, access);
}

DatabaseUnavailable DatabaseUnavailable::diagnose(const QString& filePath, std::string detail, int sqliteCode)
{
    DatabaseUnavailable found;
    found.filePath = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    found.folder = QFileInfo(found.filePath).absolutePath();
    found.detail = std::move(detail);

    // A file found on the way stands where a folder should be.
    const QString existing = MissingFolders(found.folder).nearestExisting();
    if (!QFileInfo(existing).isDir()) {
        found.cause = FileRefusal::notAFolder;
        found.blockingPath = existing;
        return found;
    }

    const Refused refused = firstRefusal(found.filePath, existing);
    found.cause = refused.special ? FileRefusal::notAPlainFile
                                  : causeOf(sqliteCode, refused.error, refused.access);
    found.blockingPath = refused.path;
    return found;
}

DatabaseUnavailable DatabaseUnavailable::diagnose(const QString& filePath, const std::exception_ptr& error)
{
    return diagnose(filePath, errorMessage(error), sqliteCodeOf(error));
}

int DatabaseUnavailable::sqliteCodeOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SQLite::Exception& sqlite) {
        return sqlite.getErrorCode() & 0xFF;
    } catch (...) {
        return 0;
    }
}

} // namespace vandrel
