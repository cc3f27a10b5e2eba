#pragma once

#include "app/services/window_manager_plus.h"
#include "app/services/window_service.h"
#include "platform/engine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandrel::test {

// A small application for tests: in its engine it builds the channel client and the window service,
// as the real application does, then hands itself to a scenario. What its window service hears is
// kept in `events`.
class ProbeApplication : public EngineApplication, public LifeTracked {
public:
    using Scenario = std::function<void(ProbeApplication&)>;

    explicit ProbeApplication(Engine& engine);
    ~ProbeApplication() override;

    // An engine entry that starts a probe with the scenario.
    static EngineEntry entry(Scenario scenario);
    static ProbeApplication* of(Engine* engine);

    Engine& engine;
    WindowManagerPlusContext context;
    std::unique_ptr<WindowService> service;
    // "focus true", "resize", "event <from> <method> <arguments>", "maximized true", …
    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;

private:
    void record(const std::string& line);
    SubscriptionBag subscriptions_;
    friend QCoro::Task<void> startProbe(ProbeApplication* probe, Scenario scenario);
};

} // namespace vandrel::test
