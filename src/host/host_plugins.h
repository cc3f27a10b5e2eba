#pragma once

#include "platform/engine.h"

#include <string>
#include <vector>

namespace vandrel {

// One plug-in of the host's registration list: the registrar name and the registration function
// (none for a plug-in whose registrar is only fetched).
struct HostPluginEntry {
    const char* name;
    void (*registerWithRegistrar)(PluginRegistrar& registrar);
};

// The plug-ins every main window registers, in this order.
const std::vector<HostPluginEntry>& hostPlugins();

// The analytics core plug-in is part of the program itself.
void analyticsCorePluginRegisterWithRegistrar(PluginRegistrar& registrar);

// Registers hostPlugins() with the engine, each with the registrar of its name.
void registerAllPlugins(Engine& engine);

} // namespace vandrel
