#pragma once

#include <string>

namespace vandrel {

// The channels of the multi-window manager. Both ends use these names: the plug-in in the host and
// the channel client in the application.
inline constexpr const char* kWindowManagerChannel = "window_manager_plus_v2";
inline constexpr const char* kWindowManagerStaticChannel = "window_manager_plus_v2_static";
inline constexpr const char* kWindowManagerWindowChannelPrefix = "window_manager_plus_v2_";

// The channel of one window: the prefix followed by the window id in decimal.
inline std::string windowManagerWindowChannel(int windowId)
{
    return kWindowManagerWindowChannelPrefix + std::to_string(windowId);
}

// The name under which the host registers the multi-window plug-in.
inline constexpr const char* kWindowManagerPluginName = "WindowManagerPlusPlugin";

} // namespace vandrel
