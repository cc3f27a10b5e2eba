#include "data/database_server.h"

#include "core/except.h"
#include "core/logger.h"

#include <SQLiteCpp/Database.h>

#include <map>
#include <vector>

namespace vandrel {

namespace {

// The process-wide registry: every window of the process shares the server of a file on purpose.
struct Registry {
    std::mutex mutex;
    std::map<QString, std::weak_ptr<DatabaseServer>> servers;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

std::shared_ptr<DatabaseServer> DatabaseServer::connect(const QString& filePath, const Opener& opener)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.servers.begin(); it != r.servers.end();) {
        if (it->second.expired())
            it = r.servers.erase(it);
        else
            ++it;
    }
    if (auto it = r.servers.find(filePath); it != r.servers.end())
        if (auto running = it->second.lock())
            return running;
    std::shared_ptr<DatabaseServer> server(new DatabaseServer(filePath, opener));
    r.servers[filePath] = server;
    return server;
}

void DatabaseServer::drainAll()
{
    std::vector<std::shared_ptr<DatabaseServer>> running;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (auto& [path, weak] : r.servers)
            if (auto server = weak.lock())
                running.push_back(server);
    }
    for (auto& server : running)
        server->drain();
}

DatabaseServer::DatabaseServer(QString filePath, Opener opener) : filePath_(std::move(filePath))
{
    thread_ = std::thread([this, opener = std::move(opener)] { serve(opener); });
}

DatabaseServer::~DatabaseServer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DatabaseServer::post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DatabaseServer::drain()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void DatabaseServer::serve(Opener opener)
{
    std::unique_ptr<SQLite::Database> database;
    std::exception_ptr openError;
    try {
        database = opener(filePath_);
    } catch (...) {
        openError = std::current_exception();
        Logger::e("Database " + filePath_.toStdString() + " did not open: " + describeException(openError));
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) // stopping, and everything queued has run
            break;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            job(database.get(), openError);
        } catch (...) {
            Logger::e("A database job failed: " + describeException(std::current_exception()));
        }
        job = nullptr; // its captures end on this thread, before the server counts as idle
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
    lock.unlock();
    database.reset(); // closes the file on the thread that used it
}

} // namespace vandrel
