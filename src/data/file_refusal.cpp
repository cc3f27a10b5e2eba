/*
 * Turns an errno, or a caught exception carrying one, into the cause a user is told.
 * FileFailure::of() rethrows the exception to learn its type and hands the errno and access of a
 * FileExcept to fileRefusalOf(); other errors keep the default cause and just their message.
 */
#include "data/file_refusal.h"

#include "core/except.h"
#include "core/missing_folders.h"
#include "data/atomic_file_writer.h"

#include <cerrno>
#include <cstring>

namespace vandrel {

FileRefusal fileRefusalOf(int error, FileAccess access)
{
    switch (error) {
    case EROFS:
        return FileRefusal::readOnlyFolder;
    case EACCES:
    case EPERM:
        // The errno for denied permission is the same for folders and files, so the attempted
        // access decides the cause.
        switch (access) {
        case FileAccess::folder:
            return FileRefusal::noPermission;
        case FileAccess::readFile:
            return FileRefusal::unreadableFile;
        case FileAccess::writeFile:
            return FileRefusal::readOnlyFile;
        }
        break;
    case ENOTDIR:
        return FileRefusal::notAFolder;
    case EISDIR:
        return FileRefusal::notAFile;
    case ENOSPC:
    case EDQUOT:
        return FileRefusal::notEnoughSpace;
    case ENAMETOOLONG:
        return FileRefusal::nameTooLong;
    case ENOENT:
        // For a file access, a missing path stays `other`.
        if (access == FileAccess::folder)
            return FileRefusal::missingFolder;
        break;
    default:
        break;
    }
    return FileRefusal::other;
}

FileFailure FileFailure::of(const std::exception_ptr& error)
{
    FileFailure failure;
    // Rethrowing a null pointer is undefined, so it returns the default failure first.
    if (!error)
        return failure;
    try {
        std::rethrow_exception(error);
    } catch (const FileExcept& refused) {
        // With errno 0 there is nothing to classify, and control falls through to the message
        // below.
        if (refused.error() != 0) {
            failure.cause = fileRefusalOf(refused.error(), refused.access());
            // The file in the way lies somewhere above the folder that was asked for.
            failure.blockingPath = failure.cause == FileRefusal::notAFolder
                                       ? MissingFolders(refused.path()).nearestExisting()
                                       : refused.path();
            failure.detail = std::strerror(refused.error());
            return failure;
        }
    } catch (...) {
    }
    failure.detail = errorMessage(error);
    return failure;
}

} // namespace vandrel
