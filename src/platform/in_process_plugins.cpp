/*
 * Registers one marker object for each facility through a shared helper; the functions differ only
 * in the label they pass, and none of them installs a channel handler.
 */
#include "platform/in_process_plugins.h"

namespace vandrel {

namespace {
void add(PluginRegistrar& registrar, const char* facility)
{
    // The label is copied into the object's own string, so the pointer need not outlive this call.
    registrar.addPlugin(std::make_unique<InProcessPlugin>(facility));
}
} // namespace

void engineContextPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    add(registrar, "engine context");
}

void folderOpenerPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    add(registrar, "folder opener");
}

void displayInfoPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    add(registrar, "display information");
}

void sqliteLibraryPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    add(registrar, "SQLite library");
}

void clipboardPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    add(registrar, "clipboard and drag and drop");
}

void trayPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    add(registrar, "tray icon and menu");
}

void urlOpenerPluginRegisterWithRegistrar(PluginRegistrar& registrar)
{
    add(registrar, "URL opener");
}

} // namespace vandrel
