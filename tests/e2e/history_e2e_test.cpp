// A history that cannot be opened, read or written, as a user meets it: the program says which
// file, which folder and why (a window, and a line on standard error), ends with a non-zero status
// once that has been read, and leaves the home folder as it found it; a second start does the same.
#include "real_program.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x_screen.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vandrel::test {
namespace {

const char* const kMessageTitle = "The screenshot history cannot be opened";

// How the history is kept from the program.
enum class Blocked {
    // A read-only bind mount over the documents folder, in a mount namespace of the program's own:
    // what a read-only mount of the user's folder does. Needs root (CI runs as root).
    readOnlyMount,
    // The folder set below a plain file in the desktop's user folders: needs no privilege.
    belowAFile,
    // The history of an earlier start, and another program holding its write lock for the whole
    // start (it lets go once the message shows).
    heldByAnotherProgram,
    // A folder where SQLite keeps the history's shared-memory index, app.sqlite-shm.
    indexIsAFolder,
    // A folder where SQLite would keep the rollback journal of a write, app.sqlite-journal.
    journalIsAFolder,
    // A named pipe in the place of the history's file.
    historyIsAPipe,
    // An empty write-ahead log (app.sqlite-wal) or index that may be read but not written. Root may
    // write any file: it runs the program in a user namespace of its own, where it may not.
    readOnlyLog,
    readOnlyIndex,
    // The documents folder on a small disk with 36 KiB left: a tmpfs in a mount namespace that the
    // test holds open and starts the program in. Needs root.
    nearlyFullDisk,
};

void PrintTo(Blocked blocked, std::ostream* os)
{
    static const char* const names[] = {"ReadOnlyMount",    "FolderBelowAFile", "HeldByAnotherProgram",
                                        "IndexIsAFolder",   "JournalIsAFolder", "HistoryIsAPipe",
                                        "ReadOnlyLog",      "ReadOnlyIndex",    "NearlyFullDisk"};
    *os << names[static_cast<int>(blocked)];
}

// How the user ends the program once the message shows.
enum class Ending { quitKey, closeButton, terminationSignal };

// Everything under the folder: the path, kind, permissions and size of each entry and, of a file,
// its content and modification time. The folders' own times are left out: the crash reporter makes
// its folder before the history is opened and removes it again.
QStringList listing(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = QDir(root).relativeFilePath(info.filePath()) +
                        QString(" mode %1").arg(static_cast<int>(info.permissions()), 0, 16);
        if (info.isDir()) {
            entry += "/";
        } else if (!info.isFile()) {
            entry += " special"; // a pipe: reading it would wait for a writer
        } else {
            QFile file(info.filePath());
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
            entry += QString(" %1 bytes, %2, %3")
                         .arg(info.size())
                         .arg(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()))
                         .arg(info.lastModified().toMSecsSinceEpoch());
        }
        entries.push_back(entry);
    }
    entries.sort();
    return entries;
}

// Runs a shell line in a mount namespace of its own ($0 and $1 are the arguments).
QStringList inOwnMountNamespace(const QString& script, const QString& first, const QString& second = {})
{
    return {"-m", "--propagation", "private", "sh", "-c", script, first, second};
}

// Whether a child may bind the folder read-only over itself in a mount namespace of its own.
bool canMountReadOnly(const QString& folder)
{
    QProcess probe;
    probe.start("unshare", inOwnMountNamespace(R"(mount -o bind,ro "$0" "$0" 2>/dev/null && ! test -w "$0")", folder));
    return probe.waitForFinished(scaledMs(kPatienceMs)) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

// Whether a child in a user namespace of its own (where root may not write what its mode refuses)
// finds the file read-only.
bool unprivilegedSeesReadOnly(const QString& file)
{
    QProcess probe;
    probe.start("unshare", {"-U", "sh", "-c", R"(test -r "$0" && ! test -w "$0")", file});
    return probe.waitForFinished(scaledMs(kPatienceMs)) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

void writeFile(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(QByteArray(size, '\0')), size);
}

class UnopenableHistory : public ::testing::TestWithParam<Blocked> {
protected:
    static XvfbServer::Options desktop()
    {
        XvfbServer::Options options = screenWithTray();
        options.windowManager = true;
        options.windowManagerProgram = "openbox";
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning());
        ASSERT_TRUE(home.isValid());
        documents = QDir(home.path()).filePath("Documents");
        // What this machine does not allow the test to make, when it does not.
        QString missing;
        switch (GetParam()) {
        case Blocked::readOnlyMount:
            ASSERT_TRUE(QDir().mkpath(documents));
            if (!canMountReadOnly(documents))
                missing = "a read-only bind mount in a mount namespace (it needs root)";
            launcher = "unshare";
            launcherArguments =
                inOwnMountNamespace(R"(mount -o bind,ro "$0" "$0" && exec "$1")", documents, VANDREL_PROGRAM);
            reason = "the folder is read-only";
            break;
        case Blocked::belowAFile: {
            // The desktop's user folders name a documents folder below a plain file.
            const QString blocker = QDir(home.path()).filePath("notes.txt");
            ASSERT_NO_FATAL_FAILURE(writeFile(blocker, 20));
            ASSERT_TRUE(QDir().mkpath(QDir(home.path()).filePath(".config")));
            QFile dirs(QDir(home.path()).filePath(".config/user-dirs.dirs"));
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/notes.txt/Documents\"\n");
            dirs.close();
            documents = QDir(blocker).filePath("Documents");
            reason = blocker + " is a file, not a folder";
            break;
        }
        case Blocked::heldByAnotherProgram:
            ASSERT_NO_FATAL_FAILURE(makeHistory());
            reason = "another program is using it";
            break;
        case Blocked::indexIsAFolder:
        case Blocked::journalIsAFolder: {
            ASSERT_NO_FATAL_FAILURE(makeHistory());
            const QString name = GetParam() == Blocked::indexIsAFolder ? "app.sqlite-shm" : "app.sqlite-journal";
            ASSERT_TRUE(QDir().mkpath(QDir(documents).filePath(name)));
            reason = name + " is a folder, not a file";
            break;
        }
        case Blocked::historyIsAPipe:
            ASSERT_TRUE(QDir().mkpath(documents));
            ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(documents).filePath("app.sqlite")).constData(), 0644), 0);
            reason = "app.sqlite is a pipe or a device, not an ordinary file";
            break;
        case Blocked::readOnlyLog:
        case Blocked::readOnlyIndex: {
            ASSERT_NO_FATAL_FAILURE(makeHistory());
            const QString name = GetParam() == Blocked::readOnlyLog ? "app.sqlite-wal" : "app.sqlite-shm";
            const QString file = QDir(documents).filePath(name);
            ASSERT_NO_FATAL_FAILURE(writeFile(file, 0));
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            if (::geteuid() == 0) {
                if (!unprivilegedSeesReadOnly(file))
                    missing = "a user namespace in which root may not write a read-only file";
                launcher = "unshare";
                launcherArguments = QStringList{"-U", VANDREL_PROGRAM};
            }
            reason = "the file " + name + " is read-only";
            break;
        }
        case Blocked::nearlyFullDisk:
            ASSERT_NO_FATAL_FAILURE(makeHistory());
            if (!mountSmallDisk()) {
                missing = "a tmpfs in a mount namespace (it needs root)";
            } else {
                ASSERT_NO_FATAL_FAILURE(putHistoryOnTheSmallDisk());
                launcher = "nsenter";
                launcherArguments =
                    QStringList{"--target", QString::number(keeper->processId()), "--mount", "--", VANDREL_PROGRAM};
            }
            reason = "there is not enough free space on the disk";
            break;
        }
        if (!missing.isEmpty()) {
            // CI runs as root and must run every case; a developer without the right runs the others.
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "no " << missing.toStdString() << " could be made";
            GTEST_SKIP() << "no " << missing.toStdString() << " can be made here";
        }
    }

    void TearDown() override
    {
        if (program)
            endProcess(*program);
        letGo();
        if (keeper) {
            keeper->closeWriteChannel();
            keeper->waitForFinished(scaledMs(kPatienceMs));
        }
    }

    // The history the program made at an earlier start (in a home of its own, which keeps whatever
    // else a start leaves), as it leaves it when it ends.
    void makeHistory()
    {
        QTemporaryDir earlier;
        ASSERT_TRUE(earlier.isValid());
        std::unique_ptr<QProcess> first = startRealProgram(VANDREL_PROGRAM, x, earlier.path(), false);
        ASSERT_TRUE(waitFor([&] { return !trayIconWindow(x).isEmpty(); }))
            << first->readAllStandardError().toStdString();
        first->terminate();
        ASSERT_TRUE(first->waitForFinished(scaledMs(kPatienceMs)));
        ASSERT_EQ(first->exitCode(), 0);
        const QString file = QDir(earlier.path()).filePath("Documents/app.sqlite");
        ASSERT_TRUE(QFile::exists(file));
        // A start ended early may leave its log beside the file; the close of the last connection
        // that read it folds it back.
        SQLite::Database(file.toStdString(), SQLite::OPEN_READWRITE).execAndGet("PRAGMA user_version");
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(QFile::copy(file, QDir(documents).filePath("app.sqlite")));
    }

    // A small disk over the documents folder, in a mount namespace that `keeper` holds until its
    // standard input ends; the test reaches into it through /proc.
    bool mountSmallDisk()
    {
        keeper = std::make_unique<QProcess>();
        const char* const mount = R"(mount -t tmpfs -o size=256k tmpfs "$0" && echo mounted && exec cat)";
        keeper->start("unshare", inOwnMountNamespace(mount, documents));
        return waitFor([&] { return keeper->canReadLine() || keeper->state() == QProcess::NotRunning; }) &&
               keeper->readLine() == "mounted\n";
    }

    // The history copied onto the small disk, and the disk filled until 36 KiB are left.
    void putHistoryOnTheSmallDisk()
    {
        const QString disk = root() + "/Documents";
        for (const QString& name : QDir(documents).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(QDir(documents).filePath(name), QDir(disk).filePath(name))) << name.toStdString();
        struct statvfs space {};
        ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &space), 0);
        const qint64 left = 36 * 1024;
        const auto free = static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize);
        ASSERT_GT(free, left);
        ASSERT_NO_FATAL_FAILURE(writeFile(QDir(disk).filePath("filler"), free - left));
        ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &space), 0);
        EXPECT_EQ(static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize), left);
    }

    // The home as the program sees it.
    QString root() const
    {
        return keeper ? QString("/proc/%1/root%2").arg(keeper->processId()).arg(home.path()) : home.path();
    }

    // Another program takes the history's write lock before the start.
    void holdHistory()
    {
        if (GetParam() != Blocked::heldByAnotherProgram)
            return;
        holder = std::make_unique<QProcess>();
        holder->start(VANDREL_HISTORY_LOCK_HOLDER, {QDir(documents).filePath("app.sqlite")});
        ASSERT_TRUE(waitFor([&] { return holder->canReadLine() || holder->state() == QProcess::NotRunning; }));
        ASSERT_EQ(holder->readLine(), "locked\n") << holder->readAllStandardError().toStdString();
    }

    // The other program lets go of the history and ends.
    void letGo()
    {
        if (!holder)
            return;
        holder->closeWriteChannel();
        EXPECT_TRUE(holder->waitForFinished(scaledMs(kPatienceMs)));
        EXPECT_EQ(holder->exitCode(), 0) << holder->readAllStandardError().toStdString();
        holder.reset();
    }

    std::unique_ptr<QProcess> startProgram()
    {
        QProcessEnvironment env = programEnvironment(x, home.path());
        env.remove("VANDREL_APP_LIBRARY");
        // The desktop's language is English: the message's words are known.
        env.insert("LANG", "C.UTF-8");
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.remove("LANGUAGE");
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(launcher, launcherArguments);
        process->waitForStarted(scaledMs(kPatienceMs));
        return process;
    }

    // The message's window, once it shows.
    QString waitForMessage() const
    {
        QString window;
        waitFor([&] {
            window = x.run("xdotool", {"search", "--onlyvisible", "--name", QString("^%1$").arg(kMessageTitle)})
                         .split('\n')
                         .value(0)
                         .trimmed();
            return !window.isEmpty();
        });
        return window;
    }

    void end(Ending ending, const QString& window) const
    {
        switch (ending) {
        case Ending::quitKey:
            x.run("xdotool", {"windowactivate", "--sync", window, "key", "Return"});
            break;
        case Ending::closeButton:
            EXPECT_EQ(requestClose(x.display(), window), QString());
            break;
        case Ending::terminationSignal:
            program->terminate();
            break;
        }
    }

    // The lines of standard error that the program wrote itself (Qt may add its own).
    QStringList ownLines() const
    {
        QStringList own;
        for (const QString& line : QString::fromUtf8(program->readAllStandardError()).split('\n'))
            if (line.startsWith("vandrel: "))
                own.push_back(line);
        return own;
    }

    XvfbServer x{desktop()};
    QTemporaryDir home;
    QString documents;
    QString reason;
    // How the program is started: the program itself, or a command that starts it where the case needs.
    QString launcher = VANDREL_PROGRAM;
    QStringList launcherArguments;
    std::unique_ptr<QProcess> keeper;
    std::unique_ptr<QProcess> holder;
    std::unique_ptr<QProcess> program;
};

TEST_P(UnopenableHistory, IsToldAndEndsTheProgramLeavingTheHomeAsItWas)
{
    // Made before the listing: the program is given it.
    privateHomeVariables(home.path());
    const std::string before = listing(root()).join('\n').toStdString();

    for (const Ending ending : {Ending::quitKey, Ending::closeButton, Ending::terminationSignal}) {
        SCOPED_TRACE(static_cast<int>(ending));
        ASSERT_NO_FATAL_FAILURE(holdHistory());
        program = startProgram();
        ASSERT_EQ(program->state(), QProcess::Running);
        const QString window = waitForMessage();
        ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
        EXPECT_EQ(program->state(), QProcess::Running) << "the message waits to be read";
        EXPECT_TRUE(trayIconWindow(x).isEmpty()) << "no icon of a program that is not there";

        if (ending == Ending::quitKey) {
            // A second start meanwhile (where the first runs) ends at once and leaves the one message.
            std::unique_ptr<QProcess> second = startProgram();
            ASSERT_TRUE(second->waitForFinished(scaledMs(kPatienceMs)));
            EXPECT_EQ(second->exitCode(), 1);
            EXPECT_EQ(x.run("xdotool", {"search", "--onlyvisible", "--name", QString("^%1$").arg(kMessageTitle)})
                          .split('\n', Qt::SkipEmptyParts)
                          .size(),
                      1);
            EXPECT_TRUE(shownMainWindow(x).id.isEmpty()) << "no empty editor";
        }

        // Another program that lets go of the history now changes nothing: the start has failed.
        letGo();
        end(ending, window);
        ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs)));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 1);
        const QStringList lines = ownLines();
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].contains("in the file app.sqlite in the folder " + documents + " ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(": " + reason + ".")) << lines[0].toStdString();
        EXPECT_EQ(listing(root()).join('\n').toStdString(), before);
        program.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Blocked, UnopenableHistory,
                         ::testing::Values(Blocked::readOnlyMount, Blocked::belowAFile, Blocked::heldByAnotherProgram,
                                           Blocked::indexIsAFolder, Blocked::journalIsAFolder, Blocked::historyIsAPipe,
                                           Blocked::readOnlyLog, Blocked::readOnlyIndex, Blocked::nearlyFullDisk),
                         [](const ::testing::TestParamInfo<Blocked>& info) { return ::testing::PrintToString(info.param); });

} // namespace
} // namespace vandrel::test
