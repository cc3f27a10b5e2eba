#pragma once

#include "host/host_entry.h"
#include "platform/multi_window_plugin.h"
#include "platform/multi_window_registry.h"
#include "support/probe_application.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::test {

// One call to the native side, as the hub delivered it.
struct WireCall {
    int engineId;
    std::string channel;
    std::string method;
    JsonValue arguments;
};

// The program's runtime in process, offscreen: a main window (id 0) running a probe application,
// further windows made through the real new-window callback, every call to the native side recorded.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<HostContext>(QDir::tempPath(), false);
        EngineRuntime& runtime = context->runtime;
        runtime.setEntryResolver([this](const EngineProject& project) { return entryFor(project); });
        runtime.windows().setOpacityProbe([this] { return opacityShown; });
        runtime.windows().setWindowCreatedCallback([this](int id, std::vector<std::string> arguments) {
            return std::shared_ptr<IPluginWindow>(createSecondaryWindow(*context, id, std::move(arguments)));
        });
        runtime.hub().setTap([this](const ChannelTraceRecord& record) {
            if (record.kind == ChannelTraceRecord::Kind::call && record.target == ChannelSide::platform)
                wire.push_back({record.engineId, record.channel, record.method, *record.value});
            if (record.kind == ChannelTraceRecord::Kind::call && record.target == ChannelSide::engine)
                toEngines.push_back({record.engineId, record.channel, record.method, *record.value});
        });
        main = std::make_unique<EngineHostWindow>(runtime, 0, buildEngineProject(QDir::tempPath(), {}));
        ASSERT_TRUE(main->openWindow("vandrel", {10, 10}, {1280, 720}));
        service(0);
        settle();
    }

    void TearDown() override
    {
        main.reset();
        context.reset();
        settle();
    }

    // Scenarios by window id; a window listed in `failing` answers its entry with an error, one in
    // `silent` starts but never initialises its channel client.
    EngineEntry entryFor(const EngineProject& project)
    {
        const int id = project.arguments.empty() ? 0 : std::stoi(project.arguments.front());
        if (failing.count(id))
            return [](Engine&) { return 1; };
        if (silent.count(id))
            return [](Engine&) { return 0; };
        return ProbeApplication::entry(scenarios.count(id) ? scenarios[id] : ProbeApplication::Scenario());
    }

    Engine* engine(int windowId) const
    {
        if (windowId == 0)
            return main->engine();
        MultiWindowPlugin* plugin = context->runtime.windows().plugin(windowId);
        return plugin ? &plugin->engine() : nullptr;
    }
    ProbeApplication* probe(int windowId) const { return ProbeApplication::of(engine(windowId)); }
    // The window's service. Its application builds it only after the window has started (and after
    // createWindow has answered), so this waits for it and fails the test if it never comes.
    WindowService& service(int windowId = 0) const
    {
        if (!waitFor([&] { return probe(windowId) != nullptr && probe(windowId)->service != nullptr; }))
            throw std::runtime_error("window " + std::to_string(windowId) + " never built its service");
        return *probe(windowId)->service;
    }
    QWidget* window(int windowId = 0) const
    {
        MultiWindowPlugin* plugin = context->runtime.windows().plugin(windowId);
        return plugin ? plugin->window() : nullptr;
    }
    MultiWindowPlugin& plugin(int windowId = 0) const { return *context->runtime.windows().plugin(windowId); }
    WindowManagerPlusContext& client(int windowId = 0) const { return probe(windowId)->context; }

    // Calls on a window's own channel since `mark`, as method names.
    std::vector<std::string> methodsSince(std::size_t mark, int engineId = 0) const
    {
        std::vector<std::string> methods;
        for (std::size_t i = mark; i < wire.size(); ++i) {
            if (wire[i].engineId == engineId)
                methods.push_back(wire[i].method);
        }
        return methods;
    }
    const WireCall* lastCall(const std::string& method) const
    {
        for (auto it = wire.rbegin(); it != wire.rend(); ++it) {
            if (it->method == method)
                return &*it;
        }
        return nullptr;
    }

    bool hasEvent(int windowId, const std::string& line) const
    {
        const ProbeApplication* p = probe(windowId);
        return p != nullptr && std::find(p->events.begin(), p->events.end(), line) != p->events.end();
    }

    std::unique_ptr<HostContext> context;
    std::unique_ptr<EngineHostWindow> main;
    std::map<int, ProbeApplication::Scenario> scenarios;
    std::set<int> failing;
    std::set<int> silent;
    bool opacityShown = true;
    std::vector<WireCall> wire;
    std::vector<WireCall> toEngines;
};

} // namespace vandrel::test
