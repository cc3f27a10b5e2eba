// The program under a private X server, driven from outside as a user and the desktop would.
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x_screen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vandrel::test {
namespace {

// Starts the built program as a child process on a private X display and judges it from outside,
// by its log file, its standard error and what xdotool and xprop report. A test names a scenario,
// waits for the log line that marks the wanted state, then acts on the windows or starts the
// program again. The programs of one test share display, home and log, so a second start meets the
// first and log counts cover both. The last test stands apart from the fixture, because it needs
// an environment without an X server.
class HostEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning());
        ASSERT_TRUE(home.isValid());
        logPath = home.filePath("events.log");
    }

    void TearDown() override
    {
        for (auto& process : processes)
            endProcess(*process);
    }

    // The vector keeps ownership; the returned pointer stays valid when later starts grow it,
    // since only the unique_ptr moves. A failed start is recorded but does not stop the test.
    QProcess* start(const QString& scenario)
    {
        QProcessEnvironment env = programEnvironment(x, home.path());
        env.insert("VANDREL_APP_LIBRARY", VANDREL_E2E_APP_LIBRARY);
        env.insert("VANDREL_E2E_LOG", logPath);
        env.insert("VANDREL_E2E_SCENARIO", scenario);
        // Puts the channel's messages on standard error, where WindowsTalkThroughTheChannel looks
        // for them.
        env.insert("QT_LOGGING_RULES", "vandrel.channel.debug=true");
        processes.push_back(startProgram(VANDREL_PROGRAM, env));
        EXPECT_EQ(processes.back()->state(), QProcess::Running);
        return processes.back().get();
    }

    QStringList logLines() const
    {
        QFile file(logPath);
        // The log may not exist yet while a program is starting; that reads as no lines, so
        // waitForLog goes on polling.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    bool waitForLog(const QString& line, int count = 1, int timeoutMs = kPatienceMs)
    {
        // Counts whole lines equal to the text, from the start of the test: with count 2, a "0
        // ready" logged earlier is the first of the two.
        return waitFor([&] { return logLines().count(line) >= count; }, timeoutMs);
    }

    // Windows that are mapped (visible), optionally by exact title.
    QStringList visibleWindows(const QString& titlePattern = ".") const
    {
        bool ok = false;
        const QString out = x.run("xdotool", {"search", "--onlyvisible", "--name", titlePattern}, &ok);
        return out.split('\n', Qt::SkipEmptyParts);
    }

    QString focusedWindow() const { return x.run("xdotool", {"getwindowfocus"}).trimmed(); }

    // What a window manager's close button does. True once the server has taken the message.
    bool requestClose(const QString& windowId) const
    {
        // The qualified name reaches the free function; a bare requestClose would find this member
        // instead.
        const QString error = vandrel::test::requestClose(x.display(), windowId);
        if (!error.isEmpty())
            ADD_FAILURE() << error.toStdString();
        return error.isEmpty();
    }

    // Waits for the main window the scenario shows, asks it to close and waits until it is gone
    // from the screen.
    bool closeShownMainWindow(QProcess* program)
    {
        if (!waitForLog("0 shown")) {
            ADD_FAILURE() << program->readAllStandardError().toStdString();
            return false;
        }
        QStringList shown;
        // The lambda assigns as it polls, so shown holds the ids from the successful poll.
        if (!waitFor([&] { return !(shown = visibleWindows("^vandrel$")).isEmpty(); }, kPatienceMs))
            return false;
        if (!requestClose(shown.front()))
            return false;
        // A hidden window and a destroyed one both pass here; the callers check which it was.
        return waitFor([&] { return visibleWindows("^vandrel$").isEmpty(); }, kPatienceMs);
    }

    static bool stillRunning(QProcess* process, int forMs)
    {
        // waitForFinished also returns false for a process that has already ended, so the state
        // decides. A healthy program costs the full forMs.
        return !process->waitForFinished(forMs) && process->state() == QProcess::Running;
    }

    // Members are destroyed in reverse order, so the display and the home directory outlast the
    // processes using them.
    XvfbServer x;
    QTemporaryDir home;
    QString logPath;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(HostEndToEnd, SecondStartActivatesTheFirst)
{
    QProcess* first = start("idle");
    ASSERT_TRUE(waitForLog("0 ready")) << first->readAllStandardError().toStdString();
    EXPECT_TRUE(visibleWindows().isEmpty()) << "windows stay hidden until the application shows them";

    QProcess* second = start("idle");
    ASSERT_TRUE(second->waitForFinished(scaledMs(kPatienceMs)));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);

    QStringList shown;
    // The idle scenario showed no window before, so one appearing now comes from the second start.
    ASSERT_TRUE(waitFor([&] { return !(shown = visibleWindows("^vandrel$")).isEmpty(); }, kPatienceMs));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(waitFor([&] { return focusedWindow() == shown.front(); }, kPatienceMs)) << focusedWindow().toStdString();
    EXPECT_TRUE(x.run("xprop", {"-id", shown.front(), "WM_CLASS"}).contains("\"vandrel\", \"Vandrel\""));
    EXPECT_TRUE(stillRunning(first, 200));
    // Both programs write to this log; a main window opened by the second would make the count 2.
    EXPECT_EQ(logLines().count("0 ready"), 1) << "the first instance keeps its window";
}

// The program allocates through mimalloc, not glibc's malloc: glibc's arena locks kept the window's
// thread waiting while the pool's threads allocated (a large drawing read, its pictures decoded).
TEST_F(HostEndToEnd, TheProgramAllocatesThroughMimalloc)
{
    QProcess* program = start("idle");
    ASSERT_TRUE(waitForLog("0 ready")) << program->readAllStandardError().toStdString();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program->processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("libmimalloc")) << "the allocator is linked into the program";
}

TEST_F(HostEndToEnd, WindowsTalkThroughTheChannel)
{
    QProcess* program = start("channel");
    ASSERT_TRUE(waitForLog("0 openWindow done")) << program->readAllStandardError().toStdString();
    ASSERT_TRUE(waitForLog(R"(0 event 1 captureResult "hello from 1")"));
    EXPECT_TRUE(logLines().contains("1 ready"));

    // The notices window 0 received on its channel, in order.
    QString trace;
    const QString initialized = R"(method onEvent {"eventName":"initialized","windowId":1})";
    const QString closed = R"(method onEvent {"eventName":"close","windowId":1})";
    ASSERT_TRUE(waitFor([&] {
        // Each read empties the buffer, so the pieces are joined: a message may arrive split over
        // two polls.
        trace += QString::fromUtf8(program->readAllStandardError());
        return trace.contains(closed);
    }, kPatienceMs)) << trace.toStdString();
    const qsizetype initializedAt = trace.indexOf("engine 0 channel window_manager_plus_v2_0 " + initialized);
    const qsizetype closedAt = trace.indexOf("engine 0 channel window_manager_plus_v2_0 " + closed);
    // indexOf gives -1 for a missing notice. With this bound, the comparison below also proves
    // that the close notice was found.
    ASSERT_GE(initializedAt, 0) << trace.toStdString();
    EXPECT_LT(initializedAt, closedAt);
    EXPECT_TRUE(visibleWindows().isEmpty());
    EXPECT_TRUE(stillRunning(program, 200));
}

TEST_F(HostEndToEnd, ClosingTheMainWindowHidesIt)
{
    QProcess* program = start("show");
    ASSERT_TRUE(closeShownMainWindow(program));
    EXPECT_TRUE(stillRunning(program, 500));
    // Without --onlyvisible the search includes unmapped windows, which tells hiding from
    // destroying.
    EXPECT_FALSE(x.run("xdotool", {"search", "--name", "^vandrel$"}).isEmpty()) << "hidden, not destroyed";
}

TEST_F(HostEndToEnd, ClosingTheMainWindowForGoodKeepsTheProgram)
{
    QProcess* program = start("unprevented");
    ASSERT_TRUE(closeShownMainWindow(program));
    EXPECT_TRUE(stillRunning(program, 500)) << "closing the main window does not end the program";

    // A second start brings a main window back.
    QProcess* second = start("unprevented");
    ASSERT_TRUE(second->waitForFinished(scaledMs(kPatienceMs)));
    EXPECT_EQ(second->exitCode(), 1);
    // The first "0 ready" dates from the program's own start; the second marks the new main
    // window.
    EXPECT_TRUE(waitForLog("0 ready", 2));
    EXPECT_TRUE(stillRunning(program, 100));
}

TEST(HostWithoutX, AWaylandSessionWithoutAnXServerIsToldInOneLine)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : privateHomeVariables(home.path()))
        env.insert(name, value);
    // The environment is inherited from the test run, so a display or platform plugin set there
    // must go, or Qt could start after all.
    env.remove("DISPLAY");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("QT_QPA_PLATFORM");
    env.insert("WAYLAND_DISPLAY", "wayland-0");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(VANDREL_PROGRAM, {});
    ASSERT_TRUE(program.waitForFinished(scaledMs(kPatienceMs)));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no crash, no abort";
    EXPECT_NE(program.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Fatal, because lines[0] below needs an entry.
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("Wayland")) << lines[0].toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

} // namespace
} // namespace vandrel::test
