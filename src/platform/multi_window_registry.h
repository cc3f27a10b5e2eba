#pragma once

#include "platform/channel_hub.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vandrel {

class Engine;
class EngineRuntime;
class MultiWindowPlugin;

// A window made by the host's new-window callback, as the multi-window plug-in holds it.
class IPluginWindow {
public:
    virtual ~IPluginWindow() = default;
    // The window's engine; null when the window could not be opened.
    virtual Engine* engine() const = 0;
};

// The host's new-window callback: gets the new window's id (which its engine takes as engine id)
// and argument list, gives shared ownership of the window object, which the plug-in keeps while it
// needs the window.
using WindowCreatedCallback =
    std::function<std::shared_ptr<IPluginWindow>(int windowId, std::vector<std::string> arguments)>;

// The process-wide half of the multi-window plug-in: window ids, the windows it created and who
// created each, and the plug-in instance of every window (one per engine).
class MultiWindowRegistry {
public:
    explicit MultiWindowRegistry(EngineRuntime& runtime);
    ~MultiWindowRegistry();

    void setWindowCreatedCallback(WindowCreatedCallback callback) { windowCreated_ = std::move(callback); }

    // Whether window opacity is shown on screen; when it is not (X11 without a compositing
    // manager), opacity 0 hides the window instead.
    bool opacityHonoured() const;
    void setOpacityProbe(std::function<bool()> probe) { opacityProbe_ = std::move(probe); }

    MultiWindowPlugin* plugin(int windowId) const;
    void attach(MultiWindowPlugin& plugin);
    void detach(MultiWindowPlugin& plugin);

    // "createWindow" from the creator's engine: reserves the next id; openWindow makes the window.
    int reserveWindow(int creatorId);
    // Makes the window through the host's callback, through a queued call (after the reply).
    void openWindowSoon(int windowId);
    // The window's application has initialised its channel client.
    void windowInitialized(int windowId);
    void engineGone(int windowId);

    // Brings a window to the front for the user (a second start of the program): shown normally,
    // raised and focused. False when the window has no plug-in.
    bool activate(int windowId);

    // Releases every window made through the callback (at exit).
    void closeAll();

    // Windows made through the callback that are still held.
    std::size_t createdWindowCount() const { return created_.size(); }

private:
    struct Created {
        int creator = 0;
        std::shared_ptr<IPluginWindow> window;
        bool initializedSent = false;
    };

    void openWindow(int windowId);
    void windowFailed(int windowId);
    void sendNotice(int creatorId, const std::string& eventName, int windowId);
    void release(int windowId);

    EngineRuntime& runtime_;
    QObject context_;
    WindowCreatedCallback windowCreated_;
    std::function<bool()> opacityProbe_;
    std::map<int, MultiWindowPlugin*> plugins_;
    std::map<int, Created> created_;
    int nextId_ = 1;
};

} // namespace vandrel
