#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vandrel {

// The file a save to `path` writes: `path` when it ends in "." and the extension, otherwise `path`
// with them added. Case-sensitive, as the name is kept: "shot.PNG" becomes "shot.PNG.png".
inline QString savedFilePath(const QString& path, const QString& extension)
{
    const QString ending = "." + extension;
    return path.endsWith(ending) ? path : path + ending;
}

// The system's file dialogs, modal to the window that asks. Each answers none when the user
// cancels.
class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // One existing file with one of the extensions (given without the dot).
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) = 0;
    // Where to write a file: offered under `fileName`; the answer is the chosen name as
    // savedFilePath gives it, and replacing an existing file is confirmed for that name.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString fileName, QString extension) = 0;
    // An existing folder, starting in `initialDirectory` when given.
    virtual QCoro::Task<std::optional<QString>> pickDirectory(QString title, std::optional<QString> initialDirectory) = 0;
};

} // namespace vandrel
