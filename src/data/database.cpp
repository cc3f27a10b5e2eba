/*
 * Connects a window to the server of its database file and turns failures there into exceptions,
 * two kinds of which carry the file and the reason. The header's run posts work to that server:
 * without an open database it ends in throwNotOpen, and a failing statement ends in throwFailed.
 * Whoever receives the error reads the details back with databaseFailurePlace.
 */
#include "data/database.h"

#include <SQLiteCpp/Database.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace vandrel {

// The base is initialised before unavailable_, so the message is built before the argument is
// moved from.
DatabaseUnavailableExcept::DatabaseUnavailableExcept(DatabaseUnavailable unavailable)
    : DatabaseExcept("DatabaseUnavailableExcept",
                     "The database " + unavailable.filePath.toStdString() + " cannot be opened: " + unavailable.detail),
      unavailable_(std::move(unavailable))
{
}

std::optional<DatabaseUnavailable> DatabaseUnavailableExcept::of(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseUnavailableExcept& unavailable) {
        return unavailable.unavailable();
    } catch (...) {
        return std::nullopt;
    }
}

DatabaseRefusedExcept::DatabaseRefusedExcept(DatabaseUnavailable refused)
    : DatabaseExcept("DatabaseRefusedExcept",
                     "The database " + refused.filePath.toStdString() + " refused a change: " + refused.detail),
      refused_(std::move(refused))
{
}

std::optional<DatabaseUnavailable> databaseFailurePlace(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseUnavailableExcept& unavailable) {
        return unavailable.unavailable();
    } catch (const DatabaseRefusedExcept& refused) {
        return refused.refused();
    } catch (...) {
        return std::nullopt;
    }
}

std::shared_ptr<Database> Database::build(const QString& folder)
{
    const QString base = folder.isEmpty() ? defaultFolder() : folder;
    const QString path = QDir(base).absoluteFilePath(DatabaseSchema::fileName);
    // A folder of "/a/b/../c" gives "/a/c/app.sqlite". Recovery notices are keyed by the path
    // string, so one file needs one spelling.
    auto server = DatabaseServer::connect(QDir::cleanPath(path), &DatabaseSchema::open);
    return std::shared_ptr<Database>(new Database(std::move(server)));
}

QString Database::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

Database::Database(std::shared_ptr<DatabaseServer> server)
    : server_(std::move(server)), quitWatch_(std::make_unique<QObject>())
{
    if (auto* app = QCoreApplication::instance()) {
        // Held weakly, so the quit connection does not keep the server alive; destroying
        // quitWatch_ ends the connection.
        std::weak_ptr<DatabaseServer> weak = server_;
        QObject::connect(app, &QCoreApplication::aboutToQuit, quitWatch_.get(), [weak] {
            if (auto server = weak.lock())
                server->drain();
        });
    }
}

Database::~Database() = default;

ThreadReply<void> Database::ready()
{
    return run<void>([](SQLite::Database&) {});
}

ThreadReply<std::optional<DatabaseRecoveryNotice>> Database::takeRecoveryNotice()
{
    // Opening the file is what stores a notice, so the lookup waits behind it on the database
    // thread, with its own copy of the path.
    return run<std::optional<DatabaseRecoveryNotice>>(
        [path = filePath()](SQLite::Database&) { return DatabaseRepair::takeNotice(path); });
}

void Database::throwNotOpen(const std::exception_ptr& openError)
{
    // A throw inside a handler is not caught by the catch (...) beside it, so the copy leaves this
    // function; other errors, or none, reach the general exception below.
    try {
        if (openError)
            std::rethrow_exception(openError);
    } catch (const DatabaseUnavailableExcept& original) {
        // Each waiter gets its own copy: the server keeps the original on its thread.
        throw DatabaseUnavailableExcept(original);
    } catch (...) {
    }
    throw DatabaseExcept("The database is not open: " + errorMessage(openError));
}

void Database::throwFailed(const QString& filePath, const std::exception_ptr& error)
{
    // SQLITE_FULL, for example, becomes a DatabaseRefusedExcept with a diagnosis, while a
    // constraint failure takes the default and carries only its text.
    switch (DatabaseUnavailable::sqliteCodeOf(error)) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
        throw DatabaseRefusedExcept(DatabaseUnavailable::diagnose(filePath, error));
    default:
        throw DatabaseExcept(errorMessage(error));
    }
}

} // namespace vandrel
