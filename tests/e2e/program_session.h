#pragma once

// A test of the real program on a private X server with a notification area: the server, the
// program's home, a folder for the test's own files, the program and the helper programs the test
// started (ended with the test), and the program's log.
#include "real_program.h"
#include "support/test_support.h"
#include "support/x_pointer.h"
#include "support/xvfb_server.h"
#include "x_screen.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace vandrel::test {

class ProgramSession : public ::testing::Test {
protected:
    explicit ProgramSession(XvfbServer::Options screen = screenWithTray()) : x(std::move(screen)) {}

    // What the screen shows under the program's windows.
    virtual QImage wallpaper() const { return patternImage(1920, 1080); }

    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning());
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(x.setRootBackground(wallpaper()));
    }

    void TearDown() override
    {
        for (auto& helper : helpers)
            endProcess(*helper);
        if (program)
            endProcess(*program);
    }

    // Starts the program with its log on standard error and waits until it says it has started;
    // `extra` adds to its environment.
    void start(const QProcessEnvironment& extra = {})
    {
        program = startRealProgram(VANDREL_PROGRAM, x, home.path(), true, extra);
        ASSERT_EQ(program->state(), QProcess::Running);
        ASSERT_TRUE(waitFor([&] { return log().contains("AppOpen"); })) << log().toStdString();
    }

    QString log() { return gatherLog(program.get(), stderrText); }
    QString xdotool(const QStringList& arguments) const { return x.run("xdotool", arguments); }
    void key(const QString& keys) const { xdotool({"key", "--clearmodifiers", keys}); }
    // Pointer steps in xdotool's words, each taken by the server before the next (x_pointer.h).
    void pointer(const QStringList& steps) const { drivePointer(x, steps); }

    // Whether the program holds the hot key: another client's grab of Print (with the X modifiers)
    // is refused.
    bool holdsTheHotKey(uint16_t modifiers = 0) const { return !grabPrint(connectTo(x.display()).get(), modifiers); }

    // The main window's X id, while it is shown.
    QString mainWindowId() const
    {
        return xdotool({"search", "--onlyvisible", "--name", "^vandrel$"}).split('\n').value(0).trimmed();
    }
    // Whether the window has the keyboard: keys typed now go to it.
    bool hasKeyboard(const QString& window) const
    {
        return !window.isEmpty() && xdotool({"getwindowfocus"}).trimmed() == window.trimmed();
    }
    bool mainWindowHasTheKeyboard() const { return hasKeyboard(mainWindowId()); }
    // Whether the capture screen has the keyboard: the window with the keyboard covers the whole
    // screen. It may show (and take the pointer) a moment before that, and a key typed meanwhile goes
    // to the window that had the keyboard before.
    bool captureHasTheKeyboard() const
    {
        const QStringList screen = xdotool({"getdisplaygeometry"}).split(' ', Qt::SkipEmptyParts);
        const QString focused = xdotool({"getwindowfocus", "getwindowgeometry"});
        return screen.size() == 2 &&
               focused.contains(QStringLiteral("Geometry: %1x%2").arg(screen[0].trimmed(), screen[1].trimmed()));
    }

    // The main window brought up by a click on the tray icon; empty while none shows.
    ShownWindow openMainWindow() const
    {
        QString icon;
        if (!waitFor([&] { return !(icon = trayIconWindow(x)).isEmpty(); }))
            return {};
        pointer({"mousemove", "--window", icon, "4", "4", "click", "1"});
        ShownWindow window;
        waitFor([&] { return !(window = shownMainWindow(x)).rect.isEmpty(); });
        return window;
    }

    // The tray menu's last item, which ends the program.
    void chooseExitInTheTray()
    {
        QString icon;
        ASSERT_TRUE(waitFor([&] { return !(icon = trayIconWindow(x)).isEmpty(); }));
        const int windows = static_cast<int>(
            xdotool({"search", "--onlyvisible", "--class", "vandrel"}).split('\n', Qt::SkipEmptyParts).size());
        pointer({"mousemove", "--window", icon, "4", "4", "click", "3"});
        ASSERT_TRUE(waitFor([&] {
            return xdotool({"search", "--onlyvisible", "--class", "vandrel"}).split('\n', Qt::SkipEmptyParts).size() > windows;
        })) << "the tray icon's menu";
        xdotool({"key", "Up", "Return"});
    }
    // The same, and the program ends.
    void exitThroughTheTray()
    {
        ASSERT_NO_FATAL_FAILURE(chooseExitInTheTray());
        ASSERT_TRUE(program->waitForFinished(kPatienceMs)) << log().toStdString();
        log();
    }

    // Another program's clipboard offer: xclip serving the file as the type until the test ends.
    void offerOnClipboard(const QString& type, const QString& file)
    {
        // This xclip's offer, not an earlier owner's, which may offer the same type: the clipboard
        // has changed hands.
        const unsigned earlier = x.clipboardOwner();
        auto helper = std::make_unique<QProcess>();
        QProcessEnvironment env = x.processEnvironment();
        helper->setProcessEnvironment(env);
        helper->start("xclip", {"-quiet", "-selection", "clipboard", "-t", type, "-i", file});
        ASSERT_TRUE(helper->waitForStarted(scaledMs(kPatienceMs)));
        helpers.push_back(std::move(helper));
        ASSERT_TRUE(waitFor([&] {
            const unsigned owner = x.clipboardOwner();
            return owner != 0 && owner != earlier &&
                   x.run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"})
                       .split('\n', Qt::SkipEmptyParts)
                       .contains(type);
        }));
    }

    XvfbServer x;
    QTemporaryDir home;
    QTemporaryDir files;
    std::unique_ptr<QProcess> program;
    std::vector<std::unique_ptr<QProcess>> helpers;
    QString stderrText;
};

} // namespace vandrel::test
