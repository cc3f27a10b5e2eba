/*
 * Hands out window ids, opens windows through the host's callback and tells each creator what
 * became of its window. An id is reserved first, which makes its entry in created_, and the window
 * is opened on a later loop turn. A failed start, a failed opening and a vanished engine share one
 * path: "close" goes to the creator, then the entry is dropped. That entry is the shared state
 * which later steps look up again, so a call for an id without one does nothing. Plug-ins are kept
 * in a separate map that does not own them.
 */
#include "platform/multi_window_registry.h"

#include "platform/engine.h"
#include "platform/engine_runtime.h"
#include "platform/multi_window_plugin.h"
#include "platform/window_channel_names.h"
#include "platform/x11_window.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <exception>

namespace vandrel {

MultiWindowRegistry::MultiWindowRegistry(EngineRuntime& runtime) : runtime_(runtime) {}

MultiWindowRegistry::~MultiWindowRegistry()
{
    closeAll();
}

void MultiWindowRegistry::closeAll()
{
    // Windows (and their engines) go while this registry is whole: their engines report back here.
    std::map<int, Created> created;
    // With created_ already empty, an engine reporting its end during the clear finds no entry, so
    // no "close" is sent and the map being cleared is not touched.
    created.swap(created_);
    created.clear();
    // Windows whose release was queued go now too.
    QCoreApplication::removePostedEvents(&context_);
}

bool MultiWindowRegistry::opacityHonoured() const
{
    if (opacityProbe_)
        return opacityProbe_();
    if (x11::available())
        return x11::hasCompositingManager();
    return true;
}

MultiWindowPlugin* MultiWindowRegistry::plugin(int windowId) const
{
    auto it = plugins_.find(windowId);
    return it == plugins_.end() ? nullptr : it->second;
}

void MultiWindowRegistry::attach(MultiWindowPlugin& plugin)
{
    plugins_[plugin.windowId()] = &plugin;
}

void MultiWindowRegistry::detach(MultiWindowPlugin& plugin)
{
    auto it = plugins_.find(plugin.windowId());
    // Erased only while the entry still points to this plug-in: one attached later under the same
    // id stays.
    if (it != plugins_.end() && it->second == &plugin)
        plugins_.erase(it);
}

int MultiWindowRegistry::reserveWindow(int creatorId)
{
    // Ids count up from 1 and are not reused: the first call returns 1 and leaves nextId_ at 2.
    const int id = nextId_++;
    created_[id].creator = creatorId;
    return id;
}

void MultiWindowRegistry::openWindowSoon(int windowId)
{
    QMetaObject::invokeMethod(&context_, [this, windowId] { openWindow(windowId); }, Qt::QueuedConnection);
}

void MultiWindowRegistry::openWindow(int windowId)
{
    if (created_.count(windowId) == 0)
        return;
    std::shared_ptr<IPluginWindow> window;
    if (windowCreated_) {
        try {
            window = windowCreated_(windowId, {std::to_string(windowId)});
        } catch (const std::exception& e) {
            qWarning("Opening window %d failed: %s", windowId, e.what());
        }
    }
    // Looked up afresh, since the host's callback may have led to the entry's removal; the new
    // window is then not kept here.
    auto it = created_.find(windowId);
    if (it == created_.end())
        return;
    it->second.window = window;
    Engine* engine = window ? window->engine() : nullptr;
    // A missing callback, an exception, a null window and a window without an engine all end here.
    if (engine == nullptr) {
        windowFailed(windowId);
        return;
    }
    QObject::connect(engine, &Engine::startFailed, &context_, [this, windowId] { windowFailed(windowId); });
}

void MultiWindowRegistry::windowInitialized(int windowId)
{
    auto it = created_.find(windowId);
    if (it == created_.end() || it->second.initializedSent)
        return;
    it->second.initializedSent = true;
    sendNotice(it->second.creator, "initialized", windowId);
}

void MultiWindowRegistry::windowFailed(int windowId)
{
    auto it = created_.find(windowId);
    if (it == created_.end())
        return;
    // Once: the window leaves the registry here.
    sendNotice(it->second.creator, "close", windowId);
    release(windowId);
}

void MultiWindowRegistry::engineGone(int windowId)
{
    // The window is gone (closed, or released by the host): its creator hears "close" once.
    windowFailed(windowId);
}

void MultiWindowRegistry::release(int windowId)
{
    auto it = created_.find(windowId);
    if (it == created_.end())
        return;
    // Moved out before the erase, so that erasing cannot destroy the window and re-enter this map
    // through engineGone.
    std::shared_ptr<IPluginWindow> window = std::move(it->second.window);
    created_.erase(it);
    // Dropped on the next loop turn: the window's own code may be on the stack right now.
    if (window)
        QMetaObject::invokeMethod(&context_, [window]() mutable { window.reset(); }, Qt::QueuedConnection);
}

void MultiWindowRegistry::sendNotice(int creatorId, const std::string& eventName, int windowId)
{
    ChannelHub& hub = runtime_.hub();
    // The creator may have closed before the window it made; the notice is then dropped.
    if (!hub.hasEngine(creatorId))
        return;
    ChannelValue arguments = {{"eventName", eventName}, {"windowId", windowId}};
    hub.invoke(ChannelSide::engine, creatorId, windowManagerWindowChannel(creatorId), "onEvent", std::move(arguments),
               {}, kPlatformCaller);
}

bool MultiWindowRegistry::activate(int windowId)
{
    MultiWindowPlugin* target = plugin(windowId);
    if (target == nullptr)
        return false;
    target->activate();
    return true;
}

} // namespace vandrel
