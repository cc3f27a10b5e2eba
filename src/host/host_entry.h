#pragma once

#include "host/engine_host_window.h"
#include "platform/system_color_scheme.h"
#include "platform/engine.h"
#include "platform/engine_runtime.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// An argument as UTF-8; one that is not valid UTF-8 becomes an empty string, in its place.
std::string toUtf8Argument(const char* text);
// The program's arguments without the program path. Taken before QApplication, which removes some.
std::vector<std::string> collectCommandLineArguments(int argc, char** argv);

// The application library beside the program. Tests name a stand-in library in
// VANDREL_APP_LIBRARY; only an absolute path is taken from there.
QString applicationLibraryPath(const QString& programFolder);
EngineProject buildEngineProject(const QString& programFolder, std::vector<std::string> arguments);

// Why the program cannot start on this desktop, in one line for the terminal, or none when it can.
// Vandrel grabs the screen and its hot key through X11: without an X server (DISPLAY) it cannot
// work, and a Wayland session without XWayland is named as such. `variable` reads the environment;
// a platform other than X11 chosen in QT_QPA_PLATFORM (offscreen, in tests) needs no display.
std::optional<std::string> missingDisplayMessage(const std::function<QString(const char*)>& variable);

// What the windows of the program share.
struct HostContext {
    QString programFolder;
    EngineRuntime runtime;
    SystemColorScheme colorScheme;

    explicit HostContext(QString folder, bool readColorScheme = true)
        : programFolder(std::move(folder)), colorScheme(readColorScheme)
    {
    }
};

// Main window geometry, in logical pixels.
inline constexpr QPoint kWindowOrigin{10, 10};
inline constexpr QSize kWindowSize{1280, 720};

// The new-window callback of the multi-window plug-in: a further window with its own engine. A
// window started with arguments registers only the multi-window plug-in. The window object is
// returned even when it failed to open (the plug-in then reports the window closed).
std::shared_ptr<EngineHostWindow> createSecondaryWindow(HostContext& context, int windowId,
                                                        std::vector<std::string> arguments);

// The program: single instance, main window, event loop. Exit code 1 when another instance runs or
// the main window cannot start, 2 when there is no X11 display to start on.
int runHost(int argc, char** argv);

} // namespace vandrel
