/*
 * Turns a refused database opening into one translated message. The cause selects a phrase, and
 * the message template then takes the file's name, its folder and that phrase. Nothing is kept
 * between calls, so the result depends only on the two arguments.
 */
#include "presentation/common/database_unavailable_text.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

namespace {

QString reasonOf(const UnavailableTranslation& texts, const DatabaseUnavailable& unavailable)
{
    // A file that refuses lies in the folder the message names: its name says which.
    const QString refusing = QFileInfo(unavailable.blockingPath).fileName();
    switch (unavailable.cause) {
    case DatabaseUnavailableCause::readOnlyFolder:
        return texts.readOnlyFolder;
    case DatabaseUnavailableCause::readOnlyFile:
        return texts.readOnlyFile(refusing);
    case DatabaseUnavailableCause::unreadableFile:
        return texts.unreadableFile(refusing);
    case DatabaseUnavailableCause::noPermission:
        return texts.noPermission;
    case DatabaseUnavailableCause::notAFolder:
        // Shown whole and with the platform's separators: on Windows "C:/a/b" reads "C:\a\b".
        return texts.notAFolder(QDir::toNativeSeparators(unavailable.blockingPath));
    case DatabaseUnavailableCause::notAFile:
        return texts.notAFile(refusing);
    case DatabaseUnavailableCause::notAPlainFile:
        return texts.notAPlainFile(refusing);
    case DatabaseUnavailableCause::inUse:
        return texts.inUse;
    case DatabaseUnavailableCause::notEnoughSpace:
        return texts.notEnoughSpace;
    case DatabaseUnavailableCause::other:
        // Leaves the switch rather than returning, so this cause, like a value matching no label,
        // ends at the detail text, which is read as UTF-8.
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
