#pragma once

#include "platform/x11/x11_connection.h"

#include <QPoint>

namespace vandrel {

// The pointer's position on the root window in physical pixels. Throws X11Error.
QPoint queryX11Pointer(X11Connection& connection);
// Moves the pointer to a root position; answers whether the server did it.
bool warpX11Pointer(X11Connection& connection, int x, int y);

} // namespace vandrel
