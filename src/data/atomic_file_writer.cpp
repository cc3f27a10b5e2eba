#include "data/atomic_file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

constexpr std::size_t kBufferSize = 1 << 18;

mode_t currentUmask()
{
    // umask can only be read by setting it; put it straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The template for mkostemp in the folder: the prefix, the target's name, ".XXXXXX". A name the
// file system takes must be writable, so the target's name is cut (at a character's start) until
// the whole fits the folder's longest name.
QByteArray temporaryPathIn(const QByteArray& folder, const QByteArray& name)
{
    constexpr std::size_t kRandomPart = 7; // ".XXXXXX"
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    const std::size_t fixed = std::strlen(AtomicFileWriter::temporaryPrefix) + kRandomPart;
    std::size_t kept = static_cast<std::size_t>(name.size());
    if (fixed + kept > longest) {
        kept = longest > fixed ? longest - fixed : 0;
        // Not inside a UTF-8 sequence: its continuation bytes are 10xxxxxx.
        while (kept > 0 && (static_cast<unsigned char>(name[static_cast<qsizetype>(kept)]) & 0xC0) == 0x80)
            --kept;
    }
    return folder + "/" + AtomicFileWriter::temporaryPrefix + name.left(static_cast<qsizetype>(kept)) + ".XXXXXX";
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // the rename is durable once the folder entry is
    ::close(fd);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString path) : path_(std::move(path))
{
    const QFileInfo info(path_);
    const QString folder = info.absolutePath();
    tidyBeforeWrite(folder);
    tempPath_ = temporaryPathIn(QFile::encodeName(folder), QFile::encodeName(info.fileName()));
    fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0)
        fail("Cannot create a file beside", FileAccess::folder, folder);
    // mkostemp makes the file private; the result gets the usual permissions.
    ::fchmod(fd_, 0666 & ~currentUmask());
    buffer_.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_)
        ::unlink(tempPath_.constData());
}

void AtomicFileWriter::write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferSize)
        flushBuffer();
    if (size >= kBufferSize) {
        buffer_.assign(bytes, bytes + size);
        flushBuffer();
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void AtomicFileWriter::flushBuffer()
{
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write", FileAccess::writeFile, path_);
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void AtomicFileWriter::commit(Durability durability)
{
    flushBuffer();
    if (durability == Durability::now) {
        if (::fsync(fd_) != 0)
            fail("Cannot flush to disk", FileAccess::writeFile, path_);
    } else {
        // Only starts the write-back, so makeDurable finds little left to wait for.
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail("Cannot close", FileAccess::writeFile, path_);
    if (::rename(tempPath_.constData(), QFile::encodeName(path_).constData()) != 0)
        fail("Cannot rename into place", FileAccess::folder, path_);
    committed_ = true;
    if (durability == Durability::now)
        syncFolder(QFileInfo(path_).absolutePath());
}

void AtomicFileWriter::makeDurable(const std::vector<QString>& paths)
{
    QStringList folders;
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            throw FileExcept("Cannot flush " + path.toStdString() + " to disk: " + std::strerror(error), error,
                             FileAccess::writeFile, path);
        }
        ::close(fd);
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

void AtomicFileWriter::fail(const char* what, FileAccess access, const QString& refusing) const
{
    const int error = errno;
    throw FileExcept(std::string(what) + " " + path_.toStdString() + ": " + std::strerror(error), error, access,
                     refusing);
}

void AtomicFileWriter::copyFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileExcept("Cannot read " + source.toStdString() + ": " + in.errorString().toStdString());
    AtomicFileWriter writer(target);
    std::vector<char> chunk(kBufferSize);
    for (;;) {
        const qint64 read = in.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (read < 0)
            throw FileExcept("Cannot read " + source.toStdString() + ": " + in.errorString().toStdString());
        if (read == 0)
            break;
        writer.write(chunk.data(), static_cast<std::size_t>(read));
    }
    writer.commit();
}

void AtomicFileWriter::moveFile(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    if (::rename(from.constData(), QFile::encodeName(target).constData()) == 0)
        return;
    if (const int error = errno; error != EXDEV)
        throw FileExcept("Cannot move " + source.toStdString() + " to " + target.toStdString() + ": " +
                             std::strerror(error),
                         error, FileAccess::folder, target);
    copyFile(source, target);
    // The copy is whole under its name; a source that cannot go is only one file too many.
    ::unlink(from.constData());
}

void AtomicFileWriter::tidyBeforeWrite(const QString& folder)
{
    static std::mutex mutex;
    // Never destroyed: a pool thread may still write while the process ends.
    static auto* lastTidy = new QHash<QString, std::chrono::steady_clock::time_point>();
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard lock(mutex);
        const auto found = lastTidy->constFind(folder);
        if (found != lastTidy->constEnd() && now - *found < staleAge)
            return;
        lastTidy->insert(folder, now);
    }
    removeStaleTemporaries(folder);
}

void AtomicFileWriter::removeStaleTemporaries(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return; // a missing folder fails the write itself
    const int dirFd = ::dirfd(dir);
    const std::time_t before = std::time(nullptr) - staleAge.count();
    const std::size_t prefixLength = std::strlen(temporaryPrefix);
    // Matched by hand on the raw names: a folder of screenshots or previews can hold many thousand.
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, temporaryPrefix, prefixLength) != 0)
            continue;
        struct stat status {};
        if (::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid() || status.st_mtime >= before)
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

void AtomicFileWriter::writeFile(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter writer(path);
    writer.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    writer.commit();
}

} // namespace vandrel
