#pragma once

#include "core/async/thread_reply.h"
#include "data/screenshot_table_item.h"
#include "support/await_task.h"
#include "support/logged_by.h"
#include "support/test_support.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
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

} // namespace vandrel::test
