#pragma once

#include "platform/x11/x11_connection.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace vandrel {

// One RandR monitor: a named rectangle of the root window in physical pixels.
struct X11Monitor {
    uint32_t id = 0; // the atom of its name: stable while the server runs
    QString name;
    QRect rect;
    bool primary = false;
    int widthMillimetres = 0;
    int heightMillimetres = 0;
};

// The active RandR 1.5 monitors in the server's order. A server without RandR 1.5 gives the whole
// root window as one primary monitor. Throws X11Error when the connection is broken.
std::vector<X11Monitor> listX11Monitors(X11Connection& connection);

} // namespace vandrel
