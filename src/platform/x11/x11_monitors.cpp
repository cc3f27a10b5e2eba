/*
 * Lists the monitors by asking the server for its RandR version, then for the active monitors,
 * then for the name behind each monitor's atom, one round trip apiece. If that yields nothing, the
 * screen's own size stands in as a single monitor, so a caller that gets a list finds at least one
 * entry in it.
 */
#include "platform/x11/x11_monitors.h"

#include "platform/x11_reply.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

namespace vandrel {

namespace {

QString atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    XReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

bool hasMonitors(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    // Checked before the version query, because xcb shuts the connection down when a request goes
    // to an extension the server lacks.
    if (!randr || !randr->present)
        return false;
    XReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    // Version 1.4 fails both tests and leads to the whole-screen entry; 2.0 passes on the major
    // number alone.
    return version && (version->major_version > 1 || version->minor_version >= 5);
}

} // namespace

std::vector<X11Monitor> listX11Monitors(X11Connection& connection)
{
    connection.checkAlive();
    xcb_connection_t* c = connection.connection();
    const xcb_screen_t* screen = connection.screen();
    std::vector<X11Monitor> monitors;
    if (hasMonitors(c)) {
        XReply<xcb_randr_get_monitors_reply_t> reply(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection.root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                X11Monitor monitor;
                monitor.id = m->name;
                monitor.name = atomName(c, m->name);
                monitor.rect = QRect(m->x, m->y, m->width, m->height);
                monitor.primary = m->primary != 0;
                monitor.widthMillimetres = static_cast<int>(m->width_in_millimeters);
                monitor.heightMillimetres = static_cast<int>(m->height_in_millimeters);
                monitors.push_back(monitor);
            }
        }
    }
    // Also reached when the monitor request failed or the server listed no active monitor.
    if (monitors.empty()) {
        X11Monitor whole;
        whole.name = QStringLiteral("default");
        whole.rect = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        whole.primary = true;
        whole.widthMillimetres = screen->width_in_millimeters;
        whole.heightMillimetres = screen->height_in_millimeters;
        monitors.push_back(whole);
    }
    // The replies above are read without their errors, so a connection lost midway looks like
    // missing data; this second check throws instead of returning it as a result.
    connection.checkAlive();
    return monitors;
}

} // namespace vandrel
