/*
 * Asks the desktop's file manager over D-Bus to show a path and, when that call fails, starts the
 * opener program on a folder instead. callFileManager reports failure as false, so a D-Bus error
 * leads to the fallback; only a failed start of the opener throws.
 */
#include "app/services/file_manager_launcher.h"

#include "core/except.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace vandrel {

namespace {

// Bounds the wait for a reply; running out counts as an error, so the opener takes over.
constexpr int kCallTimeoutMs = 5000;

} // namespace

SystemFileManagerLauncher::SystemFileManagerLauncher(QDBusConnection bus, QString opener)
    : bus_(std::move(bus)), opener_(std::move(opener))
{
}

QCoro::Task<bool> SystemFileManagerLauncher::callFileManager(QString method, QString path)
{
    if (!bus_.isConnected())
        co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())} << QString();
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus_.asyncCall(call, kCallTimeoutMs));
    // A reply that is already in must not be waited for, since its signal may not come again.
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return !watcher->isError();
}

void SystemFileManagerLauncher::openWithOpener(const QString& folderPath) const
{
    // Reports only whether the program started; what it does afterwards is not seen here.
    if (!QProcess::startDetached(opener_, {QUrl::fromLocalFile(folderPath).toString()}))
        throw AppExcept("FileManagerExcept", "The file manager could not be started");
}

QCoro::Task<void> SystemFileManagerLauncher::showFile(QString filePath)
{
    const bool shown = co_await callFileManager(QStringLiteral("ShowItems"), filePath);
    if (shown)
        co_return;
    // The opener cannot select a file: it opens the folder that holds it.
    openWithOpener(QFileInfo(filePath).absolutePath());
}

QCoro::Task<void> SystemFileManagerLauncher::showFolder(QString folderPath)
{
    const bool shown = co_await callFileManager(QStringLiteral("ShowFolders"), folderPath);
    if (shown)
        co_return;
    openWithOpener(folderPath);
}

} // namespace vandrel
