#include "data/database_server.h"

#include "core/except.h"
#include "core/logger.h"

#include <SQLiteCpp/Database.h>

#include <map>
#include <mutex>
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

std::vector<std::shared_ptr<DatabaseServer>> runningServers()
{
    std::vector<std::shared_ptr<DatabaseServer>> running;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [path, weak] : r.servers)
        if (auto server = weak.lock())
            running.push_back(server);
    return running;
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
    for (auto& server : runningServers())
        server->drain();
}

void DatabaseServer::closeAll()
{
    for (auto& server : runningServers()) {
        server->worker_.post([raw = server.get()] { raw->database_.reset(); });
        server->drain();
    }
}

DatabaseServer::DatabaseServer(QString filePath, const Opener& opener)
    : filePath_(std::move(filePath)), worker_("Database")
{
    // The first job opens the file; statements posted meanwhile wait behind it.
    worker_.post([this, opener] {
        try {
            database_ = opener(filePath_);
        } catch (...) {
            openError_ = std::current_exception();
            Logger::e("Database " + filePath_.toStdString() + " did not open: " + describeException(openError_));
        }
    });
}

DatabaseServer::~DatabaseServer()
{
    // The last job closes the file on the thread that used it; the worker runs what is still queued
    // before it ends.
    worker_.post([this] { database_.reset(); });
}

void DatabaseServer::post(Job job)
{
    worker_.post([this, job = std::move(job)] { job(database_.get(), openError_); });
}

void DatabaseServer::drain()
{
    worker_.drain();
}

} // namespace vandrel
