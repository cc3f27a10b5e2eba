/*
 * Reads and moves the pointer in root coordinates, each with one blocking round trip; a failed
 * read throws, while a failed move is only answered with false.
 */
#include "platform/x11/x11_pointer.h"

#include <algorithm>
#include <cstdlib>

namespace vandrel {

QPoint queryX11Pointer(X11Connection& connection)
{
    xcb_connection_t* c = connection.connection();
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, connection.root()), &error);
    if (!reply) {
        const std::string text = error ? describeXError(*error) : "no reply";
        std::free(error);
        throw X11Error("Pointer query failed: " + text);
    }
    const QPoint position(reply->root_x, reply->root_y);
    std::free(reply);
    return position;
}

bool warpX11Pointer(X11Connection& connection, int x, int y)
{
    xcb_connection_t* c = connection.connection();
    if (xcb_connection_has_error(c))
        return false;
    // X coordinates are 16-bit: clamp rather than wrap around.
    const auto cx = static_cast<int16_t>(std::clamp(x, -32768, 32767));
    // 40000 becomes 32767, where a bare cast would give -25536.
    const auto cy = static_cast<int16_t>(std::clamp(y, -32768, 32767));
    // The checked request waits for the server's verdict, so on true the move has already been
    // processed.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_warp_pointer_checked(c, XCB_NONE, connection.root(), 0, 0, 0, 0, cx, cy));
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

} // namespace vandrel
