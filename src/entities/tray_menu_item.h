#pragma once

#include "core/callback.h"

#include <QString>

namespace vandrel {

// One entry of the notification-area menu; the tray service turns it into a native entry and runs
// the callback when the user picks it.
struct TrayMenuItem {
    QString label;
    VoidCallback onSelected;
    bool enabled = true;
};

} // namespace vandrel
