#pragma once

#include "core/except.h"
#include "data/file_refusal.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace vandrel {

// A file that could not be read, written or brought to disk; the message names the path and the
// system's reason.
class FileExcept : public AppExcept {
public:
    explicit FileExcept(const std::string& message) : AppExcept("FileExcept", message) {}
    // The system refused `access` to `path` with the errno `error`.
    FileExcept(const std::string& message, int error, FileAccess access, QString path)
        : AppExcept("FileExcept", message), error_(error), access_(access), path_(std::move(path))
    {
    }

    // The errno the system refused with; 0 when the failure is not known by one.
    int error() const { return error_; }
    FileAccess access() const { return access_; }
    // What was refused: the folder or the file.
    const QString& path() const { return path_; }

private:
    int error_ = 0;
    FileAccess access_ = FileAccess::folder;
    QString path_;
};

// Writes a file through a temporary file in the same folder that is flushed to disk and then renamed
// into place: after a crash the path holds either its old content or the whole new one. A write
// first removes the temporaries killed writes left in its folder (see removeStaleTemporaries).
// Failures throw FileExcept.
class AtomicFileWriter {
public:
    // When a commit waits for the disk. `later`: the file is complete for every process once renamed
    // (a killed program loses nothing), its write-back to disk is started, and makeDurable waits for
    // it off the caller's path.
    enum class Durability { now, later };

    explicit AtomicFileWriter(QString path);
    // Removes the temporary file unless committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(const void* data, std::size_t size);
    // Flushes, syncs, closes, renames into place and syncs the folder (with `later`: flushes, starts
    // the write-back, closes and renames).
    void commit(Durability durability = Durability::now);

    const QString& path() const { return path_; }

    // The whole file at once.
    static void writeFile(const QString& path, const QByteArray& bytes);
    // A copy of the source file, written the same way.
    static void copyFile(const QString& source, const QString& target);
    // Moves the file to the target path: renamed, or onto another file system copied the same way
    // and then removed. Not synced: see makeDurable.
    static void moveFile(const QString& source, const QString& target);

    // Waits until files committed with Durability::later and their folders are on disk.
    static void makeDurable(const std::vector<QString>& paths);

    // Temporary files are hidden and start with this, then the target's name (shortened where the
    // whole would be longer than the folder's file system takes).
    static constexpr const char* temporaryPrefix = ".vandrel-tmp-";
    // How old a temporary must be to count as left by a killed write: no write takes that long
    // between its writes, so none still running loses its file.
    static constexpr std::chrono::seconds staleAge = std::chrono::minutes(1);

private:
    // Runs removeStaleTemporaries for the folder at its first write in this process and then at
    // most once per staleAge, so writers that fill a large folder do not list it each time.
    static void tidyBeforeWrite(const QString& folder);
    // Removes the temporaries a killed write left in the folder: ours by name and owner, regular
    // files, untouched for longer than staleAge.
    static void removeStaleTemporaries(const QString& folder);
    void flushBuffer();
    [[noreturn]] void fail(const char* what, FileAccess access, const QString& refusing) const;

    QString path_;
    QByteArray tempPath_;
    int fd_ = -1;
    bool committed_ = false;
    std::vector<char> buffer_;
};

} // namespace vandrel
