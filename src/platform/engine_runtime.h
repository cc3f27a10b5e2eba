#pragma once

#include "platform/channel_hub.h"
#include "platform/engine.h"

#include <QLibrary>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace vandrel {

class MultiWindowRegistry;

// What the engines of one process share: the channel hub, the multi-window registry and the loaded
// application library. The host owns it; it outlives every engine.
class EngineRuntime {
public:
    EngineRuntime();
    ~EngineRuntime();
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

    ChannelHub& hub() { return hub_; }
    MultiWindowRegistry& windows() { return *windows_; }

    // The entry of a project: the library is loaded once per process, from an absolute path only.
    // Empty (with the reason) when it cannot be loaded or lacks the entry.
    EngineEntry resolveEntry(const EngineProject& project, QString* error = nullptr);
    // Tests start engines with an entry of their own instead of a library.
    void setEntryResolver(std::function<EngineEntry(const EngineProject&)> resolver)
    {
        resolver_ = std::move(resolver);
    }

    void engineCreated(Engine& engine);
    void engineDestroyed(int engineId);

private:
    ChannelHub hub_;
    std::unique_ptr<MultiWindowRegistry> windows_;
    std::map<QString, std::unique_ptr<QLibrary>> libraries_;
    std::function<EngineEntry(const EngineProject&)> resolver_;
};

} // namespace vandrel
