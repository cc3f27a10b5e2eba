#pragma once

#include "platform/engine.h"

namespace vandrel {

// Plug-ins whose facility the application reaches in-process, through Qt (folders and links through
// QDesktopServices, displays through QScreen, the clipboard, the tray icon, the SQLite library that
// is linked in). The host still registers each under its name and in its place, so every engine
// sees the same registration as on any other platform; the plug-in object only marks it.
class InProcessPlugin : public Plugin {
public:
    explicit InProcessPlugin(std::string facility) : facility_(std::move(facility)) {}
    const std::string& facility() const { return facility_; }

private:
    std::string facility_;
};

void engineContextPluginRegisterWithRegistrar(PluginRegistrar& registrar);
void folderOpenerPluginRegisterWithRegistrar(PluginRegistrar& registrar);
void displayInfoPluginRegisterWithRegistrar(PluginRegistrar& registrar);
void sqliteLibraryPluginRegisterWithRegistrar(PluginRegistrar& registrar);
void clipboardPluginRegisterWithRegistrar(PluginRegistrar& registrar);
void trayPluginRegisterWithRegistrar(PluginRegistrar& registrar);
void urlOpenerPluginRegisterWithRegistrar(PluginRegistrar& registrar);

} // namespace vandrel
