#include "presentation/common/database_unavailable_text.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

namespace {

QString reasonOf(const UnavailableTranslation& texts, const DatabaseUnavailable& unavailable)
{
    switch (unavailable.cause) {
    case DatabaseUnavailableCause::readOnlyFolder:
        return texts.readOnlyFolder;
    case DatabaseUnavailableCause::readOnlyFile:
        return texts.readOnlyFile;
    case DatabaseUnavailableCause::noPermission:
        return texts.noPermission;
    case DatabaseUnavailableCause::notAFolder:
        return texts.notAFolder(QDir::toNativeSeparators(unavailable.blockingPath));
    case DatabaseUnavailableCause::diskFull:
        return texts.diskFull;
    case DatabaseUnavailableCause::other:
        break;
    }
    return QString::fromStdString(unavailable.detail);
}

} // namespace

QString databaseUnavailableMessage(const UnavailableTranslation& texts, const DatabaseUnavailable& unavailable)
{
    return texts.message(QFileInfo(unavailable.filePath).fileName(), QDir::toNativeSeparators(unavailable.folder),
                         reasonOf(texts, unavailable));
}

} // namespace vandrel
