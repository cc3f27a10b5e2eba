#pragma once

#include "data/thread_reply.h"
#include "support/test_support.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QString>

#include <stdexcept>
#include <string>

namespace vandrel::test {

// Runs the event loop until the reply is done, then gives its value or throws its error.
template <class T>
T await(ThreadReply<T> reply, int timeoutMs = 10000)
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
T await(QCoro::Task<T>&& task, int timeoutMs = 10000)
{
    if (!waitFor([&] { return task.isReady(); }, timeoutMs))
        throw std::runtime_error("the task did not finish");
    return QCoro::waitFor(task);
}

// A second connection to the file, on the test's thread, for looking at what was stored.
inline SQLite::Database inspect(const QString& folder)
{
    return SQLite::Database((folder + "/app.sqlite").toStdString(), SQLite::OPEN_READWRITE);
}

inline int countRows(SQLite::Database& db, const std::string& table)
{
    return db.execAndGet("SELECT count(*) FROM \"" + table + "\"").getInt();
}

} // namespace vandrel::test
