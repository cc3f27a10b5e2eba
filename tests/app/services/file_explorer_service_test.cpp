/*
 * Checks opening a file or folder in the desktop's file manager at two levels. FileExplorerService
 * is tested with a recording launcher, to see that it validates the path first and turns
 * exceptions into error results. SystemFileManagerLauncher is then tested on a session bus, once
 * with a file manager object answering on it and once without, where a shell script plays the
 * fallback opener. Both levels go through the service's openExplorerFile and openExplorerDirectory
 * and await the returned task.
 */
#include "app/services/file_explorer_service.h"
#include "support/session_bus.h"
#include "support/await_task.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace vandrel {
namespace {

class FakeLauncher : public IFileManagerLauncher {
public:
    QCoro::Task<void> showFile(QString filePath) override
    {
        // The call is recorded before the failure is thrown, so a failing launch shows up in the
        // list too. As this is a coroutine, the exception travels in the task and reaches whoever
        // awaits it.
        calls.push_back("file:" + filePath);
        if (fail)
            throw std::runtime_error("no file manager");
        co_return;
    }
    QCoro::Task<void> showFolder(QString folderPath) override
    {
        calls.push_back("folder:" + folderPath);
        if (fail)
            throw std::runtime_error("no file manager");
        co_return;
    }
    QStringList calls;
    bool fail = false;
};

// Creates a one-byte file and returns its path. The QFile is closed when the function returns, so
// the content is on disk by the time the caller uses the path.
QString makeFile(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

TEST(FileExplorerService, ChecksThePathBeforeStartingAnything)
{
    const QString folder = test::tempFolder();
    const QString file = makeFile(folder, "shot.png");
    struct Case {
        bool asFile;
        QString path;
        const char* code; // nullptr: success
    };
    // Existing is not enough, the kind must fit as well: a folder opened as a file is
    // "FileNotFoundExcept", and a file opened as a directory is "DirectoryNotFoundExcept".
    const Case cases[] = {
        {true, file, nullptr},
        {true, folder, "FileNotFoundExcept"},
        {true, folder + "/missing.png", "FileNotFoundExcept"},
        {false, folder, nullptr},
        {false, file, "DirectoryNotFoundExcept"},
        {false, folder + "/missing", "DirectoryNotFoundExcept"},
    };
    for (const Case& c : cases) {
        // A fresh launcher per case keeps the call list to what this one case caused.
        auto launcher = std::make_shared<FakeLauncher>();
        FileExplorerService service(launcher);
        const Result<Unit> result = test::awaitTask(c.asFile ? service.openExplorerFile(c.path)
                                                            : service.openExplorerDirectory(c.path));
        SCOPED_TRACE(c.path.toStdString());
        if (!c.code) {
            EXPECT_TRUE(result.isSuccess());
            // The list must hold exactly one entry with the path unchanged, which also shows that
            // the file and folder calls are not mixed up.
            EXPECT_EQ(launcher->calls, QStringList{(c.asFile ? "file:" : "folder:") + c.path});
        } else {
            ASSERT_TRUE(result.isError());
            EXPECT_EQ(result.except().code(), c.code);
            EXPECT_EQ(result.except().message(), c.code);
            EXPECT_TRUE(result.except().isExpected());
            // A rejected path must never reach the launcher.
            EXPECT_TRUE(launcher->calls.isEmpty());
        }
    }
}

TEST(FileExplorerService, LauncherFailureBecomesUnknownExcept)
{
    auto launcher = std::make_shared<FakeLauncher>();
    launcher->fail = true;
    FileExplorerService service(launcher);
    // The folder exists, so the path check passes and the failure can only come from the launcher.
    const Result<Unit> result = test::awaitTask(service.openExplorerDirectory(test::tempFolder()));
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.except().code(), "UnknownExcept");
    EXPECT_FALSE(result.except().isExpected());
    // An unexpected failure keeps the thrown exception, a stack trace and its text for diagnosis,
    // unlike the expected path errors above, which carry just their code as message.
    EXPECT_TRUE(result.except().source());
    EXPECT_TRUE(result.except().stackTrace());
    EXPECT_NE(result.except().debug()->find("no file manager"), std::string::npos);
}

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList received;

public slots:
    // Both parameters are needed although the second is unused, because QtDBus picks a slot by its
    // argument types. Joining with '|' would make a call with several URIs visible in the recorded
    // text.
    void ShowItems(const QStringList& uris, const QString&) { received.push_back("items:" + uris.join('|')); }
    void ShowFolders(const QStringList& uris, const QString&) { received.push_back("folders:" + uris.join('|')); }
};

// Odd but legal names must arrive whole and unchanged.
const QString kAwkwardName = QStringLiteral("my \"shots\" & 'more' #1 100%.png");

TEST(SystemFileManagerLauncher, AsksTheFileManagerOverDBus)
{
    test::SessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    FakeFileManager manager;
    QDBusConnection service = bus.connect("file-manager");
    // The bus name, the object path below and the interface in Q_CLASSINFO together form the
    // address that a caller uses, so all three have to match what the launcher asks for.
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
    ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));

    const QString folder = test::tempFolder() + "/with space";
    QDir().mkpath(folder);
    const QString file = makeFile(folder, kAwkwardName);
    // The opener is the standard command "false", which opens nothing, so the entries received
    // below must have come over the bus.
    FileExplorerService explorer(std::make_shared<SystemFileManagerLauncher>(bus.connect("client"), "false"));
    EXPECT_TRUE(test::awaitTask(explorer.openExplorerFile(file)).isSuccess());
    EXPECT_TRUE(test::awaitTask(explorer.openExplorerDirectory(folder)).isSuccess());

    ASSERT_EQ(manager.received.size(), 2);
    const QString itemUri = manager.received[0].mid(QString("items:").size());
    EXPECT_FALSE(itemUri.contains(' ')) << "sent as an encoded URL";
    // The URI is decoded again before comparing. An unencoded '#' would start a URL fragment and
    // cut the path off before "#1", and a bare '%' could be taken for an escape.
    EXPECT_EQ(QUrl(itemUri).toLocalFile(), file);
    EXPECT_EQ(QUrl(manager.received[1].mid(QString("folders:").size())).toLocalFile(), folder);
}

TEST(SystemFileManagerLauncher, WithoutFileManagerTheOpenerGetsTheFolderAsOneArgument)
{
    test::SessionBus bus; // a bus on which nobody offers the file-manager interface
    ASSERT_TRUE(bus.isRunning());
    const QString scratch = test::tempFolder();
    const QString opener = scratch + "/opener";
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its argument count and its first argument on separate lines; printf
        // repeats the format for each value. The enclosing scope closes the file before it is run,
        // since Linux can refuse to execute a file still open for writing.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + scratch.toUtf8() + "/args\"\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString folder = scratch + "/a folder; with 'quotes'";
    QDir().mkpath(folder);
    const QString file = makeFile(folder, kAwkwardName);
    FileExplorerService explorer(std::make_shared<SystemFileManagerLauncher>(bus.connect("client"), opener));

    EXPECT_TRUE(test::awaitTask(explorer.openExplorerFile(file)).isSuccess());
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(scratch + "/args"); }));
    QFile args(scratch + "/args");
    // The shell creates the output file empty before printf fills it, so its existence alone does
    // not mean there is something to read.
    test::waitFor([&] { return args.size() > 0; });
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(args.readAll()).split('\n');
    // One argument in spite of the spaces, the semicolon and the quotes means that no shell split
    // the path. The URL names the containing folder, although a file was asked for.
    EXPECT_EQ(lines.value(0), "1");
    EXPECT_EQ(QUrl(lines.value(1)).toLocalFile(), folder);

    // An opener that cannot start is a failure of its own.
    FileExplorerService broken(
        std::make_shared<SystemFileManagerLauncher>(bus.connect("client2"), scratch + "/no-such-program"));
    const Result<Unit> result = test::awaitTask(broken.openExplorerDirectory(folder));
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.except().code(), "UnknownExcept");
}

} // namespace
} // namespace vandrel

#include "file_explorer_service_test.moc"
