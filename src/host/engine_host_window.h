#pragma once

#include "host/host_window.h"
#include "platform/engine.h"
#include "platform/multi_window_registry.h"

#include <memory>

namespace vandrel {

class EngineRuntime;

// A host window that runs one engine: when the window opens it starts the engine with the project,
// registers the plug-ins with it (all of them, or only the multi-window plug-in) and gives it the
// window's area. The engine sees every event of the window first.
class EngineHostWindow : public HostWindow, public IPluginWindow {
public:
    EngineHostWindow(EngineRuntime& runtime, int engineId, EngineProject project,
                     SystemColorScheme* colorScheme = nullptr);
    ~EngineHostWindow() override;

    void setRegisterAllPlugins(bool registerAll) { registerAllPlugins_ = registerAll; }
    bool registersAllPlugins() const { return registerAllPlugins_; }
    const EngineProject& project() const { return project_; }
    Engine* engine() const override { return engine_.get(); }

protected:
    bool handleEvent(QEvent* event) override;
    bool onWindowOpened() override;
    void onWindowReleased() override;

private:
    EngineRuntime& runtime_;
    int engineId_;
    bool registerAllPlugins_ = true;
    EngineProject project_;
    std::unique_ptr<Engine> engine_;
};

} // namespace vandrel
