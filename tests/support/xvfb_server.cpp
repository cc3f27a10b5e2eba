/*
 * Gives a test its own X display: an Xvfb server, a session bus and, if asked for, a monitor
 * layout, a window manager and a tray. start() brings them up in dependency order and waits for a
 * visible sign of readiness from each, polling the display over short-lived xcb connections. If a
 * step fails, the constructor calls stop(), which clears the display name. Programs are launched
 * with processEnvironment(), which carries the display and bus address, so its content depends on
 * how far start() has come.
 */
#include "support/xvfb_server.h"

#include "support/child_process.h"
#include "support/session_bus.h"
#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vandrel::test {
namespace {

// Waits until `ready` holds on the display for the atom of `name`, polling.
template <class Ready>
bool waitOnDisplay(const QString& display, const char* name, Ready ready)
{
    // Each wait has its own connection, and the smart pointer closes it on every way out.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.toLatin1().constData(), nullptr), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return false;
    // The 0 asks the server to create the atom if it does not exist yet, so a wait may begin
    // before the awaited program has ever used the name.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t found = atom->atom;
    std::free(atom);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < scaledMs(kPatienceMs)) {
        if (ready(c, found))
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Some client owns the notification area's selection of screen 0, as a tray does once it is ready
// to take icons.
bool waitForTrayOwner(const QString& display)
{
    return waitOnDisplay(display, "_NET_SYSTEM_TRAY_S0", [](xcb_connection_t* c, xcb_atom_t selection) {
        // The reply is null if the request failed; that counts as not owned yet, and free()
        // accepts it.
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        return owned;
    });
}

// A window manager has announced itself on the root window, as it does once it manages windows.
bool waitForWindowManager(const QString& display)
{
    return waitOnDisplay(display, "_NET_SUPPORTING_WM_CHECK", [](xcb_connection_t* c, xcb_atom_t check) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // Asks for one 32-bit unit of type WINDOW. A missing property, or one of another type,
        // comes back with no value bytes, so a length of 4 means a window id is really there.
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool set = property && xcb_get_property_value_length(property) == 4;
        std::free(property);
        return set;
    });
}

// The window manager's work area ends above the bottom of a screen `height` pixels high.
bool waitForWorkAreaBelow(const QString& display, int height)
{
    return waitOnDisplay(display, "_NET_WORKAREA", [height](xcb_connection_t* c, xcb_atom_t workArea) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, workArea, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        bool reserved = false;
        // 16 bytes are four 32-bit numbers: x, y, width and height of the first desktop's work
        // area.
        if (property && xcb_get_property_value_length(property) == 16) {
            const auto* area = static_cast<const uint32_t*>(xcb_get_property_value(property));
            // On a screen 720 high with a 24-pixel strip at the bottom, 0 + 696 < 720 holds; while
            // no strip is reserved, 0 + 720 < 720 does not.
            reserved = area[1] + area[3] < static_cast<uint32_t>(height);
        }
        std::free(property);
        return reserved;
    });
}

} // namespace

XvfbServer::XvfbServer() : XvfbServer(Options{}) {}

XvfbServer::XvfbServer(Options options)
{
    // Ends whatever had been started before the step that failed. The destructor calls stop()
    // again, which then finds only null pointers.
    if (!start(options))
        stop();
}

XvfbServer::~XvfbServer()
{
    // The display's programs end first and the bus last, so the window manager and tray do not
    // lose their bus while still running.
    stop();
    bus_.reset();
}

bool XvfbServer::start(const Options& options)
{
    // Xvfb writes the display number it chose into a pipe we hand it as descriptor 3.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    xvfb_ = std::make_unique<ChildProcess>();
    const QString screen = QString("%1x%2x%3").arg(options.width).arg(options.height).arg(options.depth);
    ChildProcess::Options xvfbOptions;
    xvfbOptions.descriptor3 = fds[1];
    // -displayfd lets the server pick a free display number, so test runs side by side do not
    // collide. -noreset stops it from resetting when its last client leaves; otherwise the short
    // connections used here could wipe root window properties and the background.
    const bool started =
        xvfb_->start("Xvfb", {"-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, xvfbOptions);
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // The number may arrive in pieces, and a part of it would name another display, so the loop
    // waits for the newline. "99" and a newline become ":99".
    while (timer.elapsed() < scaledMs(kPatienceMs) && !number.contains('\n')) {
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            number.append(buffer, static_cast<int>(n));
        else
            QThread::msleep(10);
    }
    ::close(fds[0]);
    if (!number.contains('\n'))
        return false;
    display_ = ":" + QString::fromLatin1(number.trimmed());

    if (!options.monitors.empty()) {
        bool first = true;
        for (const Monitor& m : options.monitors) {
            // Physical size in millimetres at 96 dpi.
            const int mmW = m.width * 254 / 960, mmH = m.height * 254 / 960;
            // 254 / 960 is 25.4 / 96 in whole numbers, multiplied before dividing to keep
            // precision. A 1920 x 1080 monitor at the origin gives 508 and 285 mm, so
            // "1920/508x1080/285+0+0".
            const QString geometry = QString("%1/%2x%3/%4+%5+%6").arg(m.width).arg(mmW).arg(m.height).arg(mmH).arg(m.x).arg(m.y);
            const QString name = (m.primary ? "*" : "") + m.name;
            bool ok = false;
            // Only the first monitor is tied to the output named "screen"; RandR would take an
            // output away from the earlier monitor if a later one claimed it too.
            run("xrandr", {"--setmonitor", name, geometry, first ? "screen" : "none"}, &ok);
            if (!ok)
                return false;
            first = false;
        }
    }
    // Must come before the window manager and the tray, since environment() gives them the bus
    // address only once the bus is running.
    bus_ = std::make_unique<SessionBus>();
    if (!bus_->isRunning())
        return false;
    // Both launchers succeed only when the program has started and has also shown itself on the
    // display; a running process alone may not be ready for windows or icons.
    const auto startWindowManager = [&] {
        windowManager_ = std::make_unique<ChildProcess>();
        ChildProcess::Options managerOptions;
        managerOptions.environment = environment();
        return windowManager_->start(options.windowManagerProgram, {}, managerOptions) && waitForWindowManager(display_);
    };
    const auto startTray = [&] {
        tray_ = std::make_unique<ChildProcess>();
        ChildProcess::Options trayOptions;
        trayOptions.environment = environment();
        QStringList arguments{"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24"};
        if (options.trayReservesItsEdge)
            arguments << "--SetPartialStrut" << "true";
        return tray_->start("trayer", arguments, trayOptions) && waitForTrayOwner(display_);
    };
    // A tray that keeps its strip shows before the window manager starts, which takes it in with the
    // windows it finds: openbox now and then leaves a panel that asks to be shown while it starts
    // unshown, and its strip free.
    const bool trayFirst = options.tray && options.trayReservesItsEdge;
    if (trayFirst && !startTray())
        return false;
    if (options.windowManager && !startWindowManager())
        return false;
    if (options.tray && !trayFirst && !startTray())
        return false;
    // The manager may announce itself before it has published a work area without the tray's
    // strip, so a test that placed windows now could still see the full height.
    if (trayFirst && options.windowManager && !waitForWorkAreaBelow(display_, options.height))
        return false;
    return true;
}

void XvfbServer::stop()
{
    // Clients before their server, so that they can end in an orderly way instead of losing their
    // display. Entries are null when start() did not get that far.
    for (auto* p : {tray_.get(), windowManager_.get(), xvfb_.get()})
        if (p)
            p->stop(scaledMs(3000));
    tray_.reset();
    windowManager_.reset();
    xvfb_.reset();
    display_.clear();
}

QStringList XvfbServer::environment() const
{
    return processEnvironment().toStringList();
}

QProcessEnvironment XvfbServer::processEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    // Toolkits that prefer Wayland would otherwise open their windows in the caller's session
    // instead of on this server.
    env.remove("WAYLAND_DISPLAY");
    // Without a running bus the inherited address is removed, so that programs do not connect to
    // whatever bus this process was pointed at.
    if (bus_ && bus_->isRunning())
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus_->address());
    else
        env.remove("DBUS_SESSION_BUS_ADDRESS");
    return env;
}

QProcessEnvironment programEnvironment(const XvfbServer& x, const QString& home)
{
    QProcessEnvironment env = x.processEnvironment();
    // Replaces any inherited platform such as "offscreen", with which the program would never show
    // a window on this display.
    env.insert("QT_QPA_PLATFORM", "xcb");
    // privateHomeVariables() also creates the runtime and temporary folders, so they exist before
    // the program starts.
    for (const auto& [name, value] : privateHomeVariables(home))
        env.insert(QString::fromLatin1(name), value);
    return env;
}

QString XvfbServer::run(const QString& program, const QStringList& arguments, bool* ok, int timeoutMs) const
{
    ChildProcess p;
    ChildProcess::Options options;
    options.environment = environment();
    options.captureOutput = true;
    // A failed start skips the wait. Success needs all three: started, finished in time and ended
    // well.
    const bool finished = p.start(program, arguments, options) && p.waitForFinished(scaledMs(timeoutMs));
    const bool good = finished && p.succeeded();
    if (ok)
        *ok = good;
    // A program that succeeds without printing also gives an empty string; callers who must tell
    // that from a failure pass `ok`.
    return good ? QString::fromLocal8Bit(p.readOutput()) : QString();
}

unsigned XvfbServer::clipboardOwner() const
{
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display_.toLatin1().constData(), nullptr), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return 0;
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr), &std::free);
    if (!atom)
        return 0;
    // 0 stands for no owner as well as for a failed connection or request, as XCB_WINDOW_NONE is
    // itself 0.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &std::free);
    return owner ? owner->owner : 0;
}

bool XvfbServer::setRootBackground(const QImage& image) const
{
    xcb_connection_t* c = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        // xcb_connect() returns an object even when it fails, and that object has to be released
        // too.
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, static_cast<uint16_t>(image.width()),
                      static_cast<uint16_t>(image.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In bands, each well below the largest request.
    const int rowsPerBand = 64;
    // An image 720 rows high goes out as 11 bands of 64 rows and a last one of 16. The bytes are
    // sent unconverted, so the image's pixel layout has to match the screen's depth; Format_RGB32
    // suits a depth of 24 with 32 bits per pixel.
    for (int top = 0; top < image.height(); top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, image.height() - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(image.width()),
                      static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0, screen->root_depth,
                      static_cast<uint32_t>(image.bytesPerLine() * rows), image.constScanLine(top));
    }
    const uint32_t background = pixmap;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &background);
    // Changing the background does not repaint the window. A width and height of 0 reach to its
    // far edges, so this redraws the whole root.
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    // Frees only the id: the server keeps the pixmap itself for as long as the root window uses it
    // as background.
    xcb_free_pixmap(c, pixmap);
    // Kept after this client goes.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // The reply is not used. Waiting for it makes the server work through every request above
    // before the connection closes, and lets a broken connection show in the check that follows.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}


} // namespace vandrel::test
