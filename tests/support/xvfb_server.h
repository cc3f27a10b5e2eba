#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QImage;
class QProcessEnvironment;

namespace vandrel::test {
class ChildProcess;
class SessionBus;
}

namespace vandrel::test {

// A private desktop session for one test binary or fixture: Xvfb on a display number it picks itself
// (-displayfd), optionally split into RandR monitors and with a window manager and a tray, and a
// D-Bus session bus of its own. Everything it started is stopped, by process id, when it is
// destroyed.
class XvfbServer {
public:
    struct Monitor {
        QString name;
        int x, y, width, height;
        bool primary = false;
    };
    struct Options {
        int width = 1920;
        int height = 1080;
        int depth = 24;
        std::vector<Monitor> monitors; // empty: the whole screen is one monitor
        bool tray = false;              // start trayer, so a notification area exists
        // The tray keeps its strip along the bottom edge from other windows, as a desktop's panel
        // does: under a window manager the work area ends above it.
        bool trayReservesItsEdge = false;
        // Start a window manager (matchbox: small, and strict about where its windows go) before
        // the tray; after it when the tray keeps its strip.
        bool windowManager = false;
        // The window manager to start: matchbox unless another is named (openbox frames a program's
        // dialogs as most desktops do).
        QString windowManagerProgram = QStringLiteral("matchbox-window-manager");
    };

    XvfbServer();
    explicit XvfbServer(Options options);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return !display_.isEmpty(); }
    // ":N"
    const QString& display() const { return display_; }
    // The process environment with DISPLAY and the session bus pointing here (for child programs).
    QStringList environment() const;
    QProcessEnvironment processEnvironment() const;
    // Runs an X client (xdotool, xrandr, …) against this display; answers its standard output, or
    // an empty text with ok = false when it fails or outlasts its deadline (scaled like every wait).
    QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr, int timeoutMs = 30000) const;
    // Makes the image (RGB32, at most the screen's size) the root window's background, as a
    // wallpaper is: every grab of the desktop shows it where no window is.
    bool setRootBackground(const QImage& image) const;
    // The window that owns the CLIPBOARD selection now; 0 when nobody does or the server cannot be
    // asked.
    unsigned clipboardOwner() const;
    // Ends the server and the programs it started (a test may end it early: its clients then lose
    // their connection, as when the X server of a session goes away).
    void stop();

private:
    bool start(const Options& options);

    std::unique_ptr<ChildProcess> xvfb_;
    std::unique_ptr<ChildProcess> tray_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<SessionBus> bus_;
    QString display_;
};

// The environment of a program of ours on the server: Qt on xcb, the home folders inside `home`,
// the server's own session bus.
QProcessEnvironment programEnvironment(const XvfbServer& x, const QString& home);

} // namespace vandrel::test
