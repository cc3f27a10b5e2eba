/*
 * Keeps the ordered table of plug-ins that a main window's engine gets and runs an engine through
 * it. For each entry the engine hands out a registrar under the entry's name, and the entry's
 * function, if it has one, fills that registrar. The engine is the only thing changed; the table
 * stays constant.
 */
#include "host/host_plugins.h"

#include "platform/in_process_plugins.h"
#include "platform/multi_window_plugin.h"
#include "platform/window_channel_names.h"

namespace vandrel {

void analyticsCorePluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    // The analytics clients live in the application; the program only holds the plug-in's place.
    registrar.addPlugin(std::make_unique<InProcessPlugin>("analytics core"));
}

const std::vector<HostPluginEntry>& hostPlugins()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<HostPluginEntry> plugins = {
        {"AnalyticsCorePlugin", &analyticsCorePluginRegisterWithRegistrar},
        {"EngineContextPlugin", &engineContextPluginRegisterWithRegistrar},
        {"FolderOpenerPlugin", &folderOpenerPluginRegisterWithRegistrar},
        {"DisplayInfoPlugin", &displayInfoPluginRegisterWithRegistrar},
        // The crash reporter runs inside the application: only its registrar is fetched.
        {"CrashReportPlugin", nullptr},
        {"SqliteLibraryPlugin", &sqliteLibraryPluginRegisterWithRegistrar},
        {"ClipboardPlugin", &clipboardPluginRegisterWithRegistrar},
        {"TrayPlugin", &trayPluginRegisterWithRegistrar},
        {"UrlOpenerPlugin", &urlOpenerPluginRegisterWithRegistrar},
        {kWindowManagerPluginName, &windowManagerPlusPluginRegisterWithRegistrar},
    };
    return plugins;
}

void registerAllPlugins(Engine& engine)
{
    for (const HostPluginEntry& plugin : hostPlugins()) {
        // The name must match what the application's library expects; the fetch comes before the
        // null test so that CrashReportPlugin gets its registrar too.
        PluginRegistrar& registrar = engine.registrar(plugin.name);
        if (plugin.registerWithRegistrar != nullptr)
            plugin.registerWithRegistrar(registrar);
    }
}

} // namespace vandrel
