/*
 * Answers the user's data and temporary folders from QStandardPaths, with Qt's empty answer for an
 * unknown location turned into an AppExcept.
 */
#include "app/services/path_service.h"

#include "core/except.h"

#include <QStandardPaths>

namespace vandrel {

namespace {

QString location(QStandardPaths::StandardLocation which)
{
    // The path may name a folder that does not exist yet; nothing here creates it.
    const QString path = QStandardPaths::writableLocation(which);
    if (path.isEmpty())
        throw AppExcept("PathServiceExcept", "The folder is not known on this system");
    return path;
}

} // namespace

QCoro::Task<QString> PathService::getAppDataPath()
{
    co_return location(QStandardPaths::AppDataLocation);
}

QCoro::Task<QString> PathService::getAppTempPath()
{
    co_return location(QStandardPaths::TempLocation);
}

} // namespace vandrel
