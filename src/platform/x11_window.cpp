/*
 * Reads and writes window properties that Qt leaves to the program, over the connection Qt itself
 * holds to the X server. The functions that take a widget first check available() and the pointer,
 * and do nothing or return an empty list when either fails, so callers need not know the platform.
 * Writes are queued and then flushed, without waiting for the server to confirm them; reads, and
 * turning names into atoms, each cost a round trip. syncWithServer() is for a caller that must
 * know its earlier requests were processed.
 */
#include "platform/x11_window.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vandrel::x11 {

namespace {

// Null before the application exists and on platforms other than X11. The connection is Qt's, so
// nothing here closes it.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE comes back
// only when the request failed.
xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray atomName(xcb_connection_t* c, xcb_atom_t a)
{
    auto cookie = xcb_get_atom_name(c, a);
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(xcb_get_atom_name_reply(c, cookie, nullptr),
                                                                            &std::free);
    if (!reply)
        return {};
    // The name in the reply has no terminating zero, so its length must be passed along.
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

xcb_window_t nativeWindow(QWidget* window)
{
    if (window == nullptr)
        return XCB_WINDOW_NONE;
    // The id Qt already has, so that a call made while Qt creates the window does not re-enter it.
    WId id = window->internalWinId();
    // winId() creates the native window if there is none, so a property can be set before the
    // widget is first shown.
    if (id == 0)
        id = window->winId();
    return static_cast<xcb_window_t>(id);
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window)
{
    auto cookie = xcb_get_geometry(c, window);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(xcb_get_geometry_reply(c, cookie, nullptr),
                                                                           &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The values of a window's property of 32-bit values of the type; none when it has no such property.
std::vector<uint32_t> values32(xcb_connection_t* c, xcb_window_t window, const QByteArray& name, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, window, atom(c, name), type, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                           &std::free);
    std::vector<uint32_t> values;
    // A property of another type still gets a reply, but without its values, hence the check of
    // type and format. The length is in bytes: 16 bytes make 4 values.
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / sizeof(uint32_t));
    }
    return values;
}

std::vector<xcb_atom_t> stateAtoms(xcb_connection_t* c, xcb_window_t window)
{
    return values32(c, window, "_NET_WM_STATE", XCB_ATOM_ATOM);
}

} // namespace

bool available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && connection() != nullptr;
}

void setWmClass(QWidget* window, const QByteArray& instanceName, const QByteArray& className)
{
    if (!available() || window == nullptr)
        return;
    xcb_connection_t* c = connection();
    // The property holds two strings, each closed by its own zero: "app" and "App" make 8 bytes.
    QByteArray value = instanceName + '\0' + className + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, nativeWindow(window), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(c);
}

void setThemeVariant(QWidget* window, const QByteArray& variant)
{
    if (!available() || window == nullptr)
        return;
    xcb_connection_t* c = connection();
    const xcb_atom_t property = atom(c, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, nativeWindow(window), property, utf8, 8,
                        static_cast<uint32_t>(variant.size()), variant.constData());
    xcb_flush(c);
}

// Adds or removes states in one of two ways. While the window is hidden the property is the
// program's to write, and the window manager reads it when the window is mapped. Once it is shown
// the window manager keeps the property, so the change has to be requested by a message.
void setNetWmStates(QWidget* window, const std::vector<QByteArray>& atomNames, bool enabled)
{
    if (!available() || window == nullptr || atomNames.empty())
        return;
    xcb_connection_t* c = connection();
    const xcb_window_t w = nativeWindow(window);
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> wanted;
    for (const QByteArray& name : atomNames)
        wanted.push_back(atom(c, name));

    if (!window->isVisible()) {
        std::vector<xcb_atom_t> atoms = stateAtoms(c, w);
        // States already there that were not named are kept. With A and B set, enabling B and C
        // gives A, B, C without a second B; disabling B and C then leaves A.
        for (xcb_atom_t a : wanted) {
            auto found = std::find(atoms.begin(), atoms.end(), a);
            if (enabled && found == atoms.end())
                atoms.push_back(a);
            else if (!enabled && found != atoms.end())
                atoms.erase(found);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                            atoms.data());
    } else {
        // Two atoms per message, as the hints allow.
        for (std::size_t i = 0; i < wanted.size(); i += 2) {
            xcb_client_message_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = w;
            event.type = state;
            event.data.data32[0] = enabled ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
            event.data.data32[1] = wanted[i];
            // An odd count leaves the last message with one atom and a 0: three names go out as a
            // pair and then a single.
            event.data.data32[2] = i + 1 < wanted.size() ? wanted[i + 1] : 0;
            event.data.data32[3] = 1; // a normal application
            // Sent to the root window with the two substructure masks, because that is where a
            // window manager listens for such requests.
            xcb_send_event(c, 0, rootOf(c, w),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
        }
    }
    xcb_flush(c);
}

std::vector<QByteArray> netWmStates(QWidget* window)
{
    std::vector<QByteArray> names;
    if (!available() || window == nullptr)
        return names;
    xcb_connection_t* c = connection();
    for (xcb_atom_t a : stateAtoms(c, nativeWindow(window)))
        names.push_back(atomName(c, a));
    return names;
}

void restateTransientFor(QWidget* window)
{
    if (!available() || window == nullptr || window->windowHandle() == nullptr)
        return;
    const QWindow* parent = window->windowHandle()->transientParent();
    // The parent must have its platform window already: winId() below would otherwise create it as
    // a side effect.
    if (parent == nullptr || parent->handle() == nullptr)
        return;
    xcb_connection_t* c = connection();
    const auto parentWindow = static_cast<xcb_window_t>(parent->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, nativeWindow(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                        1, &parentWindow);
    xcb_flush(c);
}

bool hasCompositingManager()
{
    if (!available())
        return false;
    xcb_connection_t* c = connection();
    // Qt's connection uses the default screen of the display; that is screen 0 on every setup the
    // program supports (one X screen split into monitors).
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S0");
    auto cookie = xcb_get_selection_owner(c, selection);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, cookie, nullptr), &std::free);
    // A compositing manager shows that it is running by owning this selection, so an owner of none
    // means there is no compositing.
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// The area of the current desktop that panels leave free, as the window manager states it on the
// root window; none when it states no area or an empty one.
std::optional<QRect> desktopWorkArea()
{
    if (!available())
        return std::nullopt;
    xcb_connection_t* c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Four numbers for each desktop: x, y, width, height.
    const std::vector<uint32_t> areas = values32(c, root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    const std::vector<uint32_t> current = values32(c, root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL);
    if (areas.size() < 4)
        return std::nullopt;
    // A window manager that lists fewer areas than desktops: the first stands for all.
    const std::size_t desktop = current.empty() || current.front() >= areas.size() / 4 ? 0 : current.front();
    // With 8 values there are 2 areas: desktop 1 starts at value 4, while desktop 2 is out of
    // range and falls back to the area at value 0.
    const uint32_t* area = areas.data() + 4 * desktop;
    // A screen is at most 32767 pixels on a side.
    const auto coordinate = [](uint32_t value) { return static_cast<int>(std::min<uint32_t>(value, 32767)); };
    // The cap also keeps a huge value from turning negative as an int: 4294967295 becomes 32767.
    const QRect rect(coordinate(area[0]), coordinate(area[1]), coordinate(area[2]), coordinate(area[3]));
    if (rect.isEmpty())
        return std::nullopt;
    return rect;
}

// Blocks until the server has handled what was sent on Qt's connection so far. It tests only the
// connection, and returns at once when there is none.
void syncWithServer()
{
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    // A round trip: the reply comes after every request sent before it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace vandrel::x11
