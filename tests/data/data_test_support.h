#pragma once

#include "core/async/thread_reply.h"
#include "data/atomic_file_writer.h"
#include "data/screenshot_table_item.h"
#include "support/await_task.h"
#include "support/logged_by.h"
#include "support/test_support.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <stdexcept>
#include <string>

namespace vandrel::test {

// Runs the event loop until the reply is done, then gives its value or throws its error.
template <class T>
T await(ThreadReply<T> reply, int timeoutMs = kPatienceMs)
{
    if (!waitFor([&] { return reply.isDone(); }, timeoutMs))
        throw std::runtime_error("the reply did not come");
    if (reply.isFailed())
        std::rethrow_exception(reply.error());
    if constexpr (!std::is_void_v<T>)
        return reply.value();
}

// Runs the event loop until the task is done, then gives its value or throws its error.
template <class T>
T await(QCoro::Task<T>&& task, int timeoutMs = kPatienceMs)
{
    return awaitTask(std::move(task), timeoutMs);
}

// A screenshot row for the file, made at the given time.
inline ScreenshotTableCompanion companion(const QString& path, qint64 seconds = 1700000000)
{
    ScreenshotTableCompanion row;
    row.createdAt = QDateTime::fromSecsSinceEpoch(seconds);
    row.filePath = path;
    return row;
}

// A second connection to the file, on the test's thread, for looking at what was stored.
inline SQLite::Database inspect(const QString& folder)
{
    return SQLite::Database((folder + "/app.sqlite").toStdString(), SQLite::OPEN_READWRITE);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// Puts a folder where the folder's database would be: it cannot be opened, and it is no damaged
// file to move aside either.
inline void blockDatabase(const QString& folder)
{
    if (!QDir().mkpath(folder + "/app.sqlite"))
        throw std::runtime_error("cannot block " + folder.toStdString());
}

inline int countRows(SQLite::Database& db, const std::string& table)
{
    return db.execAndGet("SELECT count(*) FROM \"" + table + "\"").getInt();
}

// Sets the file's modification time `seconds` into the past, as if that much time had passed.
inline void ageFile(const QString& path, int seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot age " + path.toStdString());
}

// What may lie in a folder before a write into it: a temporary of ours that a killed write left two
// minutes ago, one of a write that may still be running, another program's old file of the same
// kind and a folder under our prefix. Only the first is ours to tidy.
struct LeftTemporaries {
    QString stale, fresh, foreign, folder;

    explicit LeftTemporaries(const QString& in)
        : stale(in + "/" + AtomicFileWriter::temporaryPrefix + "a.png.Ab12Cd"),
          fresh(in + "/" + AtomicFileWriter::temporaryPrefix + "b.png.Xy34Zw"),
          foreign(in + "/.other-program.png.tmp"), folder(in + "/" + AtomicFileWriter::temporaryPrefix + "folder")
    {
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot make " + folder.toStdString());
        for (const QString& path : {stale, fresh, foreign})
            writeFile(path, "half a file");
        ageFile(stale, 120);
        ageFile(foreign, 120);
    }

    // The stale temporary has gone and nothing else.
    void expectTidied(const std::string& writer) const
    {
        EXPECT_FALSE(QFileInfo::exists(stale)) << writer;
        EXPECT_TRUE(QFileInfo::exists(fresh)) << writer << ": a write that may still be running keeps its file";
        EXPECT_TRUE(QFileInfo::exists(foreign)) << writer << ": another program's file is not ours to remove";
        EXPECT_TRUE(QFileInfo(folder).isDir()) << writer;
    }
};

} // namespace vandrel::test
