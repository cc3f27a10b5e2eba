#pragma once

// What the end-to-end tests ask of the X server directly: the pixels it shows, the hot key's grab,
// a drag between programs and the program's place in the notification area.
#include "support/xvfb_server.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vandrel::test {

using XConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

inline XConnection connectTo(const QString& display)
{
    return XConnection(xcb_connect(display.toLatin1().constData(), nullptr), &xcb_disconnect);
}

// The pixels the X server has for the rectangle of a window (in the window's coordinates); a null
// image when it cannot give them.
inline QImage grabDrawable(xcb_connection_t* c, xcb_drawable_t drawable, const QRect& area)
{
    QImage image;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u),
        nullptr);
    if (reply) {
        image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
                    .copy();
        std::free(reply);
    }
    return image;
}

// What the X server shows in the rectangle of the root window (Xvfb paints the pointer into it).
inline QImage grabScreen(const QString& display, const QRect& area)
{
    const XConnection c = connectTo(display);
    return grabDrawable(c.get(), xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root, area);
}

// A window as the X server has it: its rectangle on the screen and its own pixels there (the part
// on the screen); both empty when there is no such window.
struct WindowPixels {
    QRect onScreen;
    QImage own;
};
inline WindowPixels grabWindow(const QString& display, const QString& windowId)
{
    const XConnection c = connectTo(display);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    const auto window = static_cast<xcb_window_t>(windowId.toUInt());
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), window), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(c.get(), xcb_translate_coordinates(c.get(), window, screen->root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin)
        return {};
    const QRect onScreen = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height) &
                           QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (onScreen.isEmpty())
        return {};
    return {onScreen, grabDrawable(c.get(), window, onScreen.translated(-origin->dst_x, -origin->dst_y))};
}

// The bounding boxes of the four-connected patches of the colour (each channel within the
// tolerance) in the image, in the order their first pixels come row by row.
inline std::vector<QRect> patchesOf(const QImage& image, QRgb colour, int tolerance)
{
    const auto matches = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
    };
    std::vector<QRect> patches;
    std::vector<char> seen(static_cast<std::size_t>(image.width()) * image.height(), 0);
    const auto visit = [&](int x, int y) -> bool {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return false;
        char& mark = seen[static_cast<std::size_t>(y) * image.width() + x];
        if (mark || !matches(x, y))
            return false;
        mark = 1;
        return true;
    };
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (!visit(x0, y0))
                continue;
            QRect box(x0, y0, 1, 1);
            std::vector<QPoint> todo{{x0, y0}};
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)})
                    if (visit(next.x(), next.y()))
                        todo.push_back(next);
            }
            patches.push_back(box);
        }
    }
    return patches;
}

// The light theme's canvas grid (and ruler ticks).
constexpr QRgb kLightCanvasGrid = 0xFFCCCCCC;

// Grabs Print with the modifiers on the root, as another program would. True when the server
// took it (it stays taken while the connection lives); false when someone holds it already.
inline bool grabPrint(xcb_connection_t* c, uint16_t modifiers)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_Print);
    bool taken = codes != nullptr && *codes != 0;
    for (xcb_keycode_t* code = codes; code && *code; ++code) {
        xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, screen->root, modifiers, *code, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            taken = false;
            std::free(error);
        }
    }
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return taken;
}

// Whether a drag and drop between programs is under way: its source owns the XdndSelection.
inline bool dragUnderWay(const QString& display)
{
    const XConnection c = connectTo(display);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 1, 13, "XdndSelection"), nullptr);
    if (!atom)
        return false;
    bool owned = false;
    if (atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c.get(), xcb_get_selection_owner(c.get(), atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    return owned;
}

// The atom of the name, created when missing; none when the server does not answer.
inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// A client message about the window: its type, then the numbers and the atoms (five at most), sent
// to the window itself or, as requests to the window manager go, to the root window. Empty once the
// server has taken it; otherwise what went wrong.
inline QString sendClientMessage(const QString& display, const QString& windowId, const char* type,
                                 const std::vector<const char*>& atoms, const std::vector<uint32_t>& numbers,
                                 bool toRoot)
{
    const XConnection connection = connectTo(display);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return "cannot connect to " + display;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windowId.toUInt();
    event.type = internAtom(c, type);
    std::size_t k = 0;
    for (; k < numbers.size() && k < 5; ++k)
        event.data.data32[k] = numbers[k];
    for (std::size_t a = 0; a < atoms.size() && k < 5; ++a, ++k) {
        event.data.data32[k] = internAtom(c, atoms[a]);
        if (event.data.data32[k] == XCB_ATOM_NONE)
            return QString("cannot name the atom %1").arg(atoms[a]);
    }
    if (event.type == XCB_ATOM_NONE)
        return QString("cannot name the atom %1").arg(type);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = toRoot ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                 : XCB_EVENT_MASK_NO_EVENT;
    // Checked, so the server has read the request before we hang up: the X server drops what it
    // has not read yet from a client whose connection is already closed.
    const xcb_void_cookie_t sent = xcb_send_event_checked(c, 0, toRoot ? root : event.window, mask,
                                                          reinterpret_cast<const char*>(&event));
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c, sent), &std::free);
    if (error)
        return QString("sending %1 to %2 failed with X error %3").arg(type, windowId).arg(int(error->error_code));
    return {};
}

// What a window manager's close button does: WM_DELETE_WINDOW to the window. Empty once the server
// has taken the message; otherwise what went wrong.
inline QString requestClose(const QString& display, const QString& windowId)
{
    return sendClientMessage(display, windowId, "WM_PROTOCOLS", {"WM_DELETE_WINDOW"}, {}, false);
}

// What a task bar or the window manager's own menu asks of the manager: the window maximised both
// ways, or restored. Empty once the server has taken the request; otherwise what went wrong.
inline QString requestMaximised(const QString& display, const QString& windowId, bool maximised)
{
    // _NET_WM_STATE_ADD (1) or _REMOVE (0), for both directions at once.
    return sendClientMessage(display, windowId, "_NET_WM_STATE",
                             {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
                             {maximised ? 1u : 0u}, true);
}

// The program's window inside the notification area (trayer's panel); empty while there is none.
inline QString trayIconWindow(const XvfbServer& x)
{
    int panelIndent = -1;
    for (const QString& line : x.run("xwininfo", {"-root", "-tree"}).split('\n')) {
        const int indent = static_cast<int>(line.size() - line.trimmed().size());
        if (line.contains("(\"panel\" \"trayer\")"))
            panelIndent = indent;
        else if (panelIndent >= 0 && indent <= panelIndent)
            panelIndent = -1;
        else if (panelIndent >= 0 && line.contains("(\"vandrel\"")) {
            // The tray lists the icon as soon as it takes it in, and maps it a moment later: a click
            // before that lands on the tray itself.
            const QString icon = line.trimmed().section(' ', 0, 0);
            return x.run("xwininfo", {"-id", icon}).contains("Map State: IsViewable") ? icon : QString();
        }
    }
    return {};
}

} // namespace vandrel::test
