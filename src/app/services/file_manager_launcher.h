#pragma once

#include <QDBusConnection>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vandrel {

// Opens the desktop's file manager. Failures are thrown.
class IFileManagerLauncher {
public:
    virtual ~IFileManagerLauncher() = default;
    // Shows the folder holding the file, with the file selected where the file manager can.
    virtual QCoro::Task<void> showFile(QString filePath) = 0;
    virtual QCoro::Task<void> showFolder(QString folderPath) = 0;
};

// The freedesktop file-manager interface over the session bus (ShowItems, ShowFolders); without
// one, the folder is handed to the desktop's opener program. Paths travel as file URLs in argument
// lists, never through a shell.
class SystemFileManagerLauncher : public IFileManagerLauncher {
public:
    explicit SystemFileManagerLauncher(QDBusConnection bus = QDBusConnection::sessionBus(),
                                       QString opener = QStringLiteral("xdg-open"));

    QCoro::Task<void> showFile(QString filePath) override;
    QCoro::Task<void> showFolder(QString folderPath) override;

private:
    QCoro::Task<bool> callFileManager(QString method, QString path);
    void openWithOpener(const QString& folderPath) const;

    QDBusConnection bus_;
    QString opener_;
};

} // namespace vandrel
