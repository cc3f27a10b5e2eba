#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vandrel {

// The system's file dialogs, modal to the window that asks. Each answers none when the user
// cancels.
class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // One existing file with one of the extensions (given without the dot).
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) = 0;
    // Where to write a file: offered under `fileName`; a name typed without an extension gets
    // `extension`, and replacing an existing file is confirmed for the name that will be written.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString fileName, QString extension) = 0;
    // An existing folder, starting in `initialDirectory` when given.
    virtual QCoro::Task<std::optional<QString>> pickDirectory(QString title, std::optional<QString> initialDirectory) = 0;
};

} // namespace vandrel
