#pragma once

#include "support/xvfb_server.h"

namespace vandrel::test {

// The X server this test program runs Qt on: 3840x1080 split into LEFT (primary) and RIGHT
// monitors, with a notification area.
XvfbServer& desktopServer();

} // namespace vandrel::test
