/*
 * Chooses the translated phrase for a refused file from the cause, and falls back to the caller's
 * detail text when the cause has no phrase of its own.
 */
#include "presentation/common/file_refusal_text.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

QString fileRefusalText(const FileRefusalTranslation& texts, FileRefusal cause, const QString& blockingPath,
                        const std::string& detail)
{
    // The part after the last slash: "/data/a.db" gives "a.db". It is empty for an empty path or
    // one ending in a slash.
    const QString refusing = QFileInfo(blockingPath).fileName();
    switch (cause) {
    case FileRefusal::readOnlyFolder:
        return texts.readOnlyFolder;
    case FileRefusal::readOnlyFile:
        return texts.readOnlyFile(refusing);
    case FileRefusal::unreadableFile:
        return texts.unreadableFile(refusing);
    case FileRefusal::noPermission:
        return texts.noPermission;
    case FileRefusal::notAFolder:
        return texts.notAFolder(QDir::toNativeSeparators(blockingPath));
    case FileRefusal::notAFile:
        return texts.notAFile(refusing);
    case FileRefusal::notAPlainFile:
        return texts.notAPlainFile(refusing);
    case FileRefusal::missingFolder:
        return texts.missingFolder;
    case FileRefusal::inUse:
        return texts.inUse;
    case FileRefusal::notEnoughSpace:
        return texts.notEnoughSpace;
    case FileRefusal::nameTooLong:
        return texts.nameTooLong;
    case FileRefusal::other:
        // Goes on to the detail below; with no default label, compilers that check enum switches
        // can report a cause left out here.
        break;
    }
    return QString::fromStdString(detail);
}

} // namespace vandrel
