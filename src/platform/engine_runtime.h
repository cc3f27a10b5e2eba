#pragma once

#include "platform/channel_hub.h"
#include "platform/engine.h"

#include <QLibrary>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vandrel {

class IProgramEnd;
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
    // Where the window that holds the user's work learns of the ends that come from outside (a
    // termination signal, the X server gone); none when nobody watches for them (tests).
    IProgramEnd* programEnd() const { return programEnd_; }
    void setProgramEnd(IProgramEnd* programEnd) { programEnd_ = programEnd; }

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

    // An object the application's windows share (one grabber of the screen, whose memory stays
    // warm from one capture window to the next): made by the first window that asks for the key,
    // then handed to every window. A factory that gives none is asked again next time. The objects
    // end with the runtime, before the application library is unloaded.
    template <class T, class F>
    std::shared_ptr<T> shared(const std::string& key, F&& make)
    {
        auto& slot = sharedObjects_[key];
        if (!slot)
            slot = std::shared_ptr<T>(make());
        return std::static_pointer_cast<T>(slot);
    }

private:
    ChannelHub hub_;
    std::unique_ptr<MultiWindowRegistry> windows_;
    std::map<QString, std::unique_ptr<QLibrary>> libraries_;
    std::function<EngineEntry(const EngineProject&)> resolver_;
    IProgramEnd* programEnd_ = nullptr;
    // After the libraries: destroyed before them, while their code is still loaded.
    std::map<std::string, std::shared_ptr<void>> sharedObjects_;
};

} // namespace vandrel
