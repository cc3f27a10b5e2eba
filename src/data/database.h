#pragma once

#include "data/database_repair.h"
#include "data/database_schema.h"
#include "data/database_server.h"
#include "data/database_unavailable.h"
#include "core/async/run_in_pool.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
}

namespace vandrel {

// A failed statement, a failed open or a refused row: the text says what and why.
class DatabaseExcept : public AppExcept {
public:
    explicit DatabaseExcept(const std::string& message) : AppExcept("DatabaseExcept", message) {}

protected:
    DatabaseExcept(std::string code, const std::string& message) : AppExcept(std::move(code), message) {}
};

// The file cannot be created, opened or written where it lives: nothing can be kept, and the user
// is told which file, which folder and why.
class DatabaseUnavailableExcept : public DatabaseExcept {
public:
    explicit DatabaseUnavailableExcept(DatabaseUnavailable unavailable);

    const DatabaseUnavailable& unavailable() const { return unavailable_; }
    // What the error says when it is this failure.
    static std::optional<DatabaseUnavailable> of(const std::exception_ptr& error);

private:
    DatabaseUnavailable unavailable_;
};

// A statement that the file's place on disk refused while the history was open: the disk filled up,
// the file or its folder became read-only, another program holds the file. Which file, and why.
class DatabaseRefusedExcept : public DatabaseExcept {
public:
    explicit DatabaseRefusedExcept(DatabaseUnavailable refused);

    const DatabaseUnavailable& refused() const { return refused_; }

private:
    DatabaseUnavailable refused_;
};

// Which file and why, of a database failure that says so: one that cannot be opened, or a statement
// that its place on disk refused; none for any other failure.
std::optional<DatabaseUnavailable> databaseFailurePlace(const std::exception_ptr& error);

// One window's handle on the shared database of the process. Statements run on the database
// thread; their values come back to this window's thread as queued tasks. Once the window's
// database has gone, its replies are dropped: waiters resume with ReplyDroppedExcept.
class Database {
public:
    static constexpr int schemaVersion = DatabaseSchema::version;

    // Opens `app.sqlite` in the folder (the user's documents folder when empty); the file is opened
    // and migrated on the database thread, and statements sent before that wait for it.
    static std::shared_ptr<Database> build(const QString& folder = {});
    static QString defaultFolder();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs `work` with the open database on the database thread.
    template <class T>
    ThreadReply<T> run(std::function<T(SQLite::Database&)> work)
    {
        ReplySender<T> sender(replies_.channel());
        server_->post([sender, work = std::move(work), path = filePath()](SQLite::Database* database,
                                                                          const std::exception_ptr& openError) {
            sender.deliver([&]() -> T {
                if (!database)
                    throwNotOpen(openError);
                try {
                    return work(*database);
                } catch (const Except&) {
                    throw;
                } catch (const std::exception&) {
                    throwFailed(path, std::current_exception());
                }
            });
        });
        return sender.reply();
    }

    // Completes once the file is open and migrated; fails with the reason it did not open (a
    // DatabaseUnavailableExcept).
    ThreadReply<void> ready();
    // Once the file is open: what was done about a damaged file, for the user to hear of once (the
    // first caller in the process gets it, later callers none).
    ThreadReply<std::optional<DatabaseRecoveryNotice>> takeRecoveryNotice();

    const QString& filePath() const { return server_->filePath(); }
    const std::shared_ptr<DatabaseServer>& server() const { return server_; }

private:
    explicit Database(std::shared_ptr<DatabaseServer> server);
    [[noreturn]] static void throwNotOpen(const std::exception_ptr& openError);
    // A statement failed: a DatabaseRefusedExcept when the file's place on disk refused it, else a
    // DatabaseExcept with the failure's text. An Except is logged when made, so no failed statement
    // goes unnoticed.
    [[noreturn]] static void throwFailed(const QString& filePath, const std::exception_ptr& error);

    std::shared_ptr<DatabaseServer> server_;
    ReplyChannelOwner replies_;
    // Drains the queue when the application quits, so pending writes reach the file.
    std::unique_ptr<QObject> quitWatch_;
};

} // namespace vandrel
