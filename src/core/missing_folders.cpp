/*
 * Walks up from a folder to its nearest existing ancestor, recording the missing levels so that
 * they can be removed again once created.
 */
#include "core/missing_folders.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

MissingFolders::MissingFolders(const QString& folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        folders_.push_back(path);
        path = parent;
    }
    nearestExisting_ = path;
}

void MissingFolders::removeEmpty() const
{
    // Deepest first, as recorded; rmdir fails on a non-empty folder, whose parents then cannot be
    // empty either.
    for (const QString& folder : folders_)
        if (!QDir().rmdir(folder))
            break;
}

} // namespace vandrel
