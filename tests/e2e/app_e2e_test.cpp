// The real program (host and application library) under a private X server with a notification
// area, as a user starts it.
#include "program_home.h"
#include "real_program.h"
#include "support/logged_by.h"
#include "support/local_http_server.h"
#include "support/test_support.h"
#include "support/x_pointer.h"
#include "support/xvfb_server.h"
#include "x_screen.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace vandrel::test {
namespace {

// Whether the running process has mapped a file whose name contains `name`.
bool hasMapped(const QProcess& process, const char* name)
{
    QFile maps(QString("/proc/%1/maps").arg(process.processId()));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

class AppEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning());
        ASSERT_TRUE(home.isValid());
    }

    void TearDown() override
    {
        for (auto& process : processes)
            endProcess(*process);
    }

    QProcess* start(bool logging = false)
    {
        processes.push_back(startRealProgram(VANDREL_PROGRAM, x, home.path(), logging));
        EXPECT_EQ(processes.back()->state(), QProcess::Running);
        return processes.back().get();
    }

    QString homeFolder(const char* variable) const { return ProgramHome(home.path()).folder(variable); }
    QString databasePath() const { return ProgramHome(home.path()).databasePath(); }
    std::optional<std::string> setting(const std::string& key) const { return ProgramHome(home.path()).setting(key); }

    // Waits until the program has stored its window options: the last step of its start.
    bool waitForStart(QProcess* process)
    {
        const bool started = waitFor([&] { return setting("windowOptions").has_value(); }, kPatienceMs);
        if (!started)
            ADD_FAILURE() << process->readAllStandardError().toStdString();
        return started;
    }

    bool trayIconShown() const { return !trayIconWindow(x).isEmpty(); }

    XvfbServer x{screenWithTray()};
    QTemporaryDir home;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(AppEndToEnd, FirstStartStoresTheDefaultsAndTakesTheHotKey)
{
    QProcess* vandrel = start();
    ASSERT_TRUE(waitForStart(vandrel));

    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 7);
    EXPECT_EQ(setting("hotKeys"), R"([{"key":458822,"modifiers":null,"operation":"screenshot"}])");
    const std::string options = *setting("windowOptions");
    EXPECT_NE(options.find(R"("position":{"x":192,"y":108})"), std::string::npos) << options;
    EXPECT_NE(options.find(R"("size":{"width":1152,"height":648})"), std::string::npos) << options;
    EXPECT_NE(options.find(R"("minSize":{"width":720,"height":480})"), std::string::npos) << options;

    // Print is held: another program cannot take it.
    XConnection other = connectTo(x.display());
    EXPECT_FALSE(grabPrint(other.get(), 0));
    EXPECT_TRUE(waitFor([&] { return trayIconShown(); }, kPatienceMs)) << x.run("xwininfo", {"-root", "-tree"}).toStdString();
    EXPECT_TRUE(x.run("xdotool", {"search", "--onlyvisible", "--name", "^vandrel$"}).isEmpty())
        << "the main window stays hidden until asked for";
    // Nothing was sent: the network stack is not loaded.
    EXPECT_FALSE(hasMapped(*vandrel, "libQt6Network"));
    EXPECT_FALSE(hasMapped(*vandrel, "libvandrel_network"));
    // Nor was an image read or written: the image plug-ins wait for a window to show.
    EXPECT_FALSE(hasMapped(*vandrel, "imageformats/"));
}

TEST_F(AppEndToEnd, TheTrayMenusLastItemEndsTheProgram)
{
    QProcess* vandrel = start();
    ASSERT_TRUE(waitForStart(vandrel));
    QString icon;
    ASSERT_TRUE(waitFor([&] { return !(icon = trayIconWindow(x)).isEmpty(); }, kPatienceMs));
    // The menu: take a screenshot, check for updates, about, exit. A right click opens it; Up
    // from no item chooses the last one.
    drivePointer(x, {"mousemove", "--window", icon, "4", "4", "click", "3"});
    ASSERT_TRUE(waitFor([&] {
        return !x.run("xdotool", {"search", "--onlyvisible", "--class", "vandrel"}).trimmed().isEmpty();
    }, kPatienceMs)) << "the menu shows";
    x.run("xdotool", {"key", "Up", "Return"});
    ASSERT_TRUE(vandrel->waitForFinished(kPatienceMs)) << vandrel->readAllStandardError().toStdString();
    EXPECT_EQ(vandrel->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vandrel->exitCode(), 0);
}

TEST_F(AppEndToEnd, ASecondStartShowsTheFirstAndEnds)
{
    QProcess* first = start();
    ASSERT_TRUE(waitForStart(first));
    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(kPatienceMs));
    EXPECT_EQ(second->exitCode(), 1);

    QStringList shown;
    ASSERT_TRUE(waitFor([&] {
        shown = x.run("xdotool", {"search", "--onlyvisible", "--name", "^vandrel$"}).split('\n', Qt::SkipEmptyParts);
        return !shown.isEmpty();
    }, kPatienceMs));
    const QString geometry = x.run("xdotool", {"getwindowgeometry", shown.front()});
    EXPECT_TRUE(geometry.contains("Position: 192,108")) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains("Geometry: 1152x648")) << geometry.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    // Shown, it has loaded the image plug-ins on its main thread, before anything reads an image.
    EXPECT_TRUE(hasMapped(*first, "imageformats/libqjpeg"));
}

TEST_F(AppEndToEnd, APrintKeyHeldByAnotherProgramFallsBackToControlPrint)
{
    XConnection other = connectTo(x.display());
    ASSERT_TRUE(grabPrint(other.get(), 0));
    QProcess* vandrel = start(true);
    ASSERT_TRUE(waitForStart(vandrel));
    EXPECT_EQ(setting("hotKeys"), R"([{"key":458822,"modifiers":["control"],"operation":"screenshot"}])");
    XConnection third = connectTo(x.display());
    EXPECT_FALSE(grabPrint(third.get(), XCB_MOD_MASK_CONTROL)) << "Control+Print is held by the program";
    // The taken key is an ordinary answer of the desktop, not an error.
    QString log;
    ASSERT_TRUE(waitFor([&] { return gatherLog(vandrel, log).contains("AppOpen"); })) << log.toStdString();
    EXPECT_TRUE(errorLines(log.toStdString()).empty()) << log.toStdString();
}

TEST_F(AppEndToEnd, TheStartEventGoesToTheConfiguredEndpointOnly)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    // The program's settings file.
    QSettings settings(QDir(homeFolder("XDG_CONFIG_HOME")).filePath("vandrel/vandrel.conf"),
                       QSettings::NativeFormat);
    settings.setValue("analytics/endpoint", server.url("").toString());
    settings.sync();
    QProcess* vandrel = start();
    ASSERT_TRUE(waitForStart(vandrel));
    ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }, kPatienceMs)) << vandrel->readAllStandardError().toStdString();
    const LocalHttpServer::Request& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/mp/collect");
    EXPECT_TRUE(request.body.contains("\"AppOpen\"")) << request.body.toStdString();
    // The first request opened the network library.
    EXPECT_TRUE(hasMapped(*vandrel, "libQt6Network"));
    runEventsFor(300);
    EXPECT_EQ(server.requests().size(), 1u) << "one start event";
}

} // namespace
} // namespace vandrel::test
