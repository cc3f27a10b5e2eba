// A history that cannot be opened, as a user meets it: the program says which file, which folder
// and why (a window, and a line on standard error), ends with a non-zero status once that has been
// read, and leaves the home folder as it found it; a second start does the same.
#include "real_program.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x_screen.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

namespace vandrel::test {
namespace {

const char* const kMessageTitle = "The screenshot history cannot be opened";

// How the documents folder is kept from taking the history.
enum class Blocked {
    // A read-only bind mount over it, in a mount namespace of the program's own: what a read-only
    // mount of the user's folder does. Needs root (CI runs as root).
    readOnlyMount,
    // The folder set below a plain file in the desktop's user folders: needs no privilege.
    belowAFile,
};

void PrintTo(Blocked blocked, std::ostream* os)
{
    *os << (blocked == Blocked::readOnlyMount ? "ReadOnlyMount" : "FolderBelowAFile");
}

// How the user ends the program once the message shows.
enum class Ending { quitKey, closeButton, terminationSignal };

// Everything under the folder: the path, kind and size of each entry and, of a file, its content
// and modification time. The folders' own times are left out: the crash reporter makes its folder
// before the history is opened and removes it again.
QStringList listing(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = QDir(root).relativeFilePath(info.filePath());
        if (info.isDir()) {
            entry += "/";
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
        if (GetParam() == Blocked::readOnlyMount) {
            documents = QDir(home.path()).filePath("Documents");
            ASSERT_TRUE(QDir().mkpath(documents));
            if (!canMountReadOnly(documents)) {
                // CI runs as root and must run this case; a developer without the right runs the other.
                if (qEnvironmentVariableIsSet("CI"))
                    FAIL() << "no read-only bind mount could be made in a mount namespace";
                GTEST_SKIP() << "no read-only bind mount can be made here (it needs root): the folder below a file "
                                "stands in for it";
            }
            reason = "the folder is read-only";
        } else {
            // The desktop's user folders name a documents folder below a plain file.
            const QString blocker = QDir(home.path()).filePath("notes.txt");
            QFile file(blocker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("a file, not a folder\n");
            file.close();
            ASSERT_TRUE(QDir().mkpath(QDir(home.path()).filePath(".config")));
            QFile dirs(QDir(home.path()).filePath(".config/user-dirs.dirs"));
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/notes.txt/Documents\"\n");
            dirs.close();
            documents = QDir(blocker).filePath("Documents");
            reason = blocker + " is a file, not a folder";
        }
    }

    void TearDown() override
    {
        if (program)
            endProcess(*program);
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
        if (GetParam() == Blocked::readOnlyMount)
            process->start("unshare", inOwnMountNamespace(R"(mount -o bind,ro "$0" "$0" && exec "$1")", documents,
                                                          VANDREL_PROGRAM));
        else
            process->start(VANDREL_PROGRAM, QStringList{});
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
    std::unique_ptr<QProcess> program;
};

TEST_P(UnopenableHistory, IsToldAndEndsTheProgramLeavingTheHomeAsItWas)
{
    // Made before the listing: the program is given it.
    privateHomeVariables(home.path());
    const QStringList before = listing(home.path());

    for (const Ending ending : {Ending::quitKey, Ending::closeButton, Ending::terminationSignal}) {
        SCOPED_TRACE(static_cast<int>(ending));
        program = startProgram();
        ASSERT_EQ(program->state(), QProcess::Running);
        const QString window = waitForMessage();
        ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
        EXPECT_EQ(program->state(), QProcess::Running) << "the message waits to be read";
        EXPECT_TRUE(trayIconWindow(x).isEmpty()) << "no icon of a program that is not there";

        if (ending == Ending::quitKey) {
            // A second start meanwhile ends at once and leaves the one message.
            std::unique_ptr<QProcess> second = startRealProgram(VANDREL_PROGRAM, x, home.path(), false);
            ASSERT_TRUE(second->waitForFinished(scaledMs(kPatienceMs)));
            EXPECT_EQ(second->exitCode(), 1);
            EXPECT_EQ(x.run("xdotool", {"search", "--onlyvisible", "--name", QString("^%1$").arg(kMessageTitle)})
                          .split('\n', Qt::SkipEmptyParts)
                          .size(),
                      1);
            EXPECT_TRUE(shownMainWindow(x).id.isEmpty()) << "no empty editor";
        }

        end(ending, window);
        ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs)));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 1);
        const QStringList lines = ownLines();
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].contains("in the file app.sqlite in the folder " + documents + " ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(": " + reason + ".")) << lines[0].toStdString();
        EXPECT_EQ(listing(home.path()), before);
        program.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Blocked, UnopenableHistory, ::testing::Values(Blocked::readOnlyMount, Blocked::belowAFile),
                         [](const ::testing::TestParamInfo<Blocked>& info) { return ::testing::PrintToString(info.param); });

} // namespace
} // namespace vandrel::test
