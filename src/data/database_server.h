#pragma once

#include "core/async/worker_thread.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace SQLite {
class Database;
}

namespace vandrel {

// The one database thread of the process for one file. Every window of the process sends its
// statements here; they run one at a time, first in, first out. The first window starts it, later
// windows find it in a process-wide registry; it closes the file and ends after its last client has
// let go, running what is still queued first.
class DatabaseServer {
public:
    // A job gets the open database, or none together with the error that kept the file from opening.
    using Job = std::function<void(SQLite::Database* database, const std::exception_ptr& openError)>;
    // Opens (and brings up to date) the file on the server's thread before the first job.
    using Opener = std::function<std::unique_ptr<SQLite::Database>(const QString& filePath)>;

    // The running server of the file, or a new one. The registry holds servers by the full path, so
    // every client of one file shares one thread.
    static std::shared_ptr<DatabaseServer> connect(const QString& filePath, const Opener& opener);
    // Waits until every server of the process has run all its queued jobs.
    static void drainAll();
    // For a process that ends without its event loop: every server runs what it has queued, then
    // closes its file. Nothing may be posted after.
    static void closeAll();

    ~DatabaseServer();
    DatabaseServer(const DatabaseServer&) = delete;
    DatabaseServer& operator=(const DatabaseServer&) = delete;

    void post(Job job);
    // Waits until every job posted before the call has run.
    void drain();

    const QString& filePath() const { return filePath_; }
    std::thread::id threadId() const { return worker_.threadId(); }

private:
    DatabaseServer(QString filePath, const Opener& opener);

    QString filePath_;
    // Used on the worker thread only.
    std::unique_ptr<SQLite::Database> database_;
    std::exception_ptr openError_;
    // Last: it ends (running what is queued) before the database and the path go.
    WorkerThread worker_;
};

} // namespace vandrel
