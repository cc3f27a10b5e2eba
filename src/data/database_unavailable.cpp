#include "data/database_unavailable.h"

#include "core/missing_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vandrel {

namespace {

// The errno with which the system refuses this user write access to the path, 0 when it allows it.
int writeRefusal(const QString& path, bool folder)
{
    const int mode = folder ? (W_OK | X_OK) : W_OK;
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

bool noRoomLeft(const QString& path)
{
    struct statvfs space {};
    return ::statvfs(QFile::encodeName(path).constData(), &space) == 0 && space.f_bavail == 0;
}

} // namespace

DatabaseUnavailableCause DatabaseUnavailable::causeOf(int accessError, bool onFile, int sqliteCode)
{
    if (sqliteCode == SQLITE_FULL)
        return DatabaseUnavailableCause::diskFull;
    switch (accessError) {
    case EROFS:
        return DatabaseUnavailableCause::readOnlyFolder;
    case EACCES:
    case EPERM:
        return onFile ? DatabaseUnavailableCause::readOnlyFile : DatabaseUnavailableCause::noPermission;
    case ENOTDIR:
        return DatabaseUnavailableCause::notAFolder;
    case ENOSPC:
    case EDQUOT:
        return DatabaseUnavailableCause::diskFull;
    default:
        return DatabaseUnavailableCause::other;
    }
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
        found.cause = DatabaseUnavailableCause::notAFolder;
        found.blockingPath = existing;
        return found;
    }

    const int fileRefusal = QFileInfo(found.filePath).isFile() ? writeRefusal(found.filePath, false) : 0;
    // SQLite writes its journals beside the file, so the folder must take them too.
    const int refusal = fileRefusal != 0 ? fileRefusal : writeRefusal(existing, true);
    found.cause = causeOf(refusal, fileRefusal != 0, sqliteCode);
    if (found.cause == DatabaseUnavailableCause::other && noRoomLeft(existing))
        found.cause = DatabaseUnavailableCause::diskFull;
    return found;
}

} // namespace vandrel
