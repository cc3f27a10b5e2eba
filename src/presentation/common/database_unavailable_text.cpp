#include "presentation/common/database_unavailable_text.h"

#include "presentation/common/file_refusal_text.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

QString databaseUnavailableMessage(const Translation& texts, const DatabaseUnavailable& unavailable)
{
    // A file that refuses lies in the folder the message names: its name says which.
    return texts.database.unavailable.message(
        QFileInfo(unavailable.filePath).fileName(), QDir::toNativeSeparators(unavailable.folder),
        fileRefusalText(texts.fileRefusal, unavailable.cause, unavailable.blockingPath, unavailable.detail));
}

} // namespace vandrel
