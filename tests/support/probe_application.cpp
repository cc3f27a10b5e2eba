/*
 * Builds a WindowService inside an engine and turns what its streams report into text lines that a
 * test can compare. entry() gives the probe to the engine and starts a coroutine, which waits for
 * the service, subscribes to its streams, records "ready" and then runs the scenario.
 */
#include "support/probe_application.h"

namespace vandrel::test {

QCoro::Task<void> startProbe(ProbeApplication* probe, ProbeApplication::Scenario scenario)
{
    // The probe may be destroyed while build() is suspended, so after the co_await both outcomes
    // check this token before they touch it.
    std::weak_ptr<const void> alive = probe->lifeToken();
    std::unique_ptr<WindowService> built;
    try {
        built = co_await WindowService::build(probe->context, probe->engine.frameScheduler(), probe->engine.arguments());
    } catch (const std::exception& e) {
        if (!alive.expired())
            probe->engine.reportStartFailure(QString::fromUtf8(e.what()));
        co_return;
    }
    if (alive.expired())
        co_return;
    probe->service = std::move(built);
    WindowService& service = *probe->service;
    probe->subscriptions_.add(service.focusStream().addListenerValue(
        [probe](const bool& focused) { probe->record(focused ? "focus true" : "focus false"); }));
    probe->subscriptions_.add(service.resizeStream().addListenerValue([probe](const Unit&) { probe->record("resize"); }));
    probe->subscriptions_.add(service.eventStream().addListenerValue([probe](const WindowEvent& event) {
        probe->record("event " + std::to_string(event.id) + " " + event.methodName + " " + event.arguments.dump());
    }));
    probe->subscriptions_.add(service.maximized().addListenerValue(
        [probe](const bool& maximized) { probe->record(maximized ? "maximized true" : "maximized false"); }));
    probe->record("ready");
    if (scenario)
        scenario(*probe);
}

ProbeApplication::ProbeApplication(Engine& engine)
    : engine(engine), context(engine.messenger(), [&engine] { return engine.view()->devicePixelRatioF(); })
{
}

ProbeApplication::~ProbeApplication()
{
    // The listeners hold a bare probe pointer, so they go before the members that record() uses.
    subscriptions_.clear();
}

EngineEntry ProbeApplication::entry(Scenario scenario)
{
    return [scenario](Engine& engine) {
        auto probe = std::make_unique<ProbeApplication>(engine);
        ProbeApplication* raw = probe.get();
        engine.setApplication(std::move(probe));
        startProbe(raw, scenario);
        // Returns without waiting for the service; a build that throws is reported through
        // reportStartFailure() instead.
        return 0;
    };
}

ProbeApplication* ProbeApplication::of(Engine* engine)
{
    return engine ? dynamic_cast<ProbeApplication*>(engine->application()) : nullptr;
}

void ProbeApplication::record(const std::string& line)
{
    // Stored first, so that onEvent already finds the line in events.
    events.push_back(line);
    if (onEvent)
        onEvent(line);
}

} // namespace vandrel::test
