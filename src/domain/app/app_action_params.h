#pragma once

#include "entities/locale.h"
#include "entities/tray_menu_item.h"
#include "entities/win_options.h"

#include <optional>
#include <vector>

namespace vandrel {

struct SetupTrayMenuActionParams {
    // The whole menu, top to bottom.
    std::vector<TrayMenuItem> items;
};

struct ShowAppActionParams {
    // Applied before the window is shown.
    std::optional<WinOptions> options;
};

struct SetWindowOptionsActionParams {
    WinOptions options;
};

struct SetLocaleActionParams {
    Locale locale;
};

struct CheckUpdatesActionParams {
    // The only caller passes false; the check the action runs is never silent.
    bool silent = false;
};

} // namespace vandrel
