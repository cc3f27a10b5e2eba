#include "data/database.h"

#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace vandrel {

std::shared_ptr<Database> Database::build(const QString& folder)
{
    const QString base = folder.isEmpty() ? defaultFolder() : folder;
    const QString path = QDir(base).absoluteFilePath(DatabaseSchema::fileName);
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
    return run<std::optional<DatabaseRecoveryNotice>>(
        [path = filePath()](SQLite::Database&) { return DatabaseRepair::takeNotice(path); });
}

void Database::throwNotOpen(const std::exception_ptr& openError)
{
    throw DatabaseExcept("The database is not open: " + errorMessage(openError));
}

} // namespace vandrel
