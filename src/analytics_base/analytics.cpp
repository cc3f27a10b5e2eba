/*
 * Gives each system a queue of pending sends that one coroutine at a time empties. trackEvent
 * appends a send for each matching registration, then starts drain for the queues not already
 * being drained. drain marks its queue busy, awaits the sends in order and clears the mark once
 * the queue is empty.
 */
#include "analytics_base/analytics.h"

#include "core/except.h"

#include <algorithm>

namespace vandrel {

void Analytics::add(AppAnalyticsSystem key, std::shared_ptr<IAnalyticsSystem> system)
{
    auto it = std::find_if(registrations_.begin(), registrations_.end(),
                           [key](const auto& entry) { return entry.first == key; });
    if (it == registrations_.end())
        it = registrations_.insert(registrations_.end(), {key, {}});
    // A system added under a second key shares its existing queue, which try_emplace leaves
    // untouched.
    queues_.try_emplace(system.get());
    it->second.push_back(std::move(system));
}

bool Analytics::isBusy(const IAnalyticsSystem* system) const
{
    auto it = queues_.find(system);
    return it != queues_.end() && it->second.busy;
}

void Analytics::trackEvent(const AnalyticsEvent& event)
{
    logger_.info("Analytics Event: " + event.name + ", parameters: " + event.parameters.dump());
    std::vector<std::shared_ptr<IAnalyticsSystem>> touched;
    for (const auto& [key, systems] : registrations_) {
        if (!event.systems.contains(key))
            continue;
        for (const auto& system : systems) {
            std::weak_ptr<IAnalyticsSystem> target = system;
            // The send may run long after this call, so it copies the event and holds the system
            // weakly.
            queues_[system.get()].sends.push_back([target, event]() -> QCoro::Task<void> {
                if (auto s = target.lock())
                    return s->trackEvent(event);
                return []() -> QCoro::Task<void> { co_return; }();
            });
            touched.push_back(system);
        }
    }
    // A system matched under two keys appears here twice; the busy and empty checks keep it to one
    // drain.
    for (const auto& system : touched) {
        Queue& queue = queues_[system.get()];
        if (!queue.busy && !queue.sends.empty())
            drain(system);
    }
}

QCoro::Task<void> Analytics::drain(std::shared_ptr<IAnalyticsSystem> system)
{
    const std::weak_ptr<const void> alive = lifeToken();
    queues_[system.get()].busy = true;
    while (true) {
        Queue& queue = queues_[system.get()];
        if (queue.sends.empty()) {
            queue.busy = false;
            co_return;
        }
        // Taken out before it runs, so a failed send is not repeated and new events queue up
        // behind it.
        Send send = std::move(queue.sends.front());
        queue.sends.pop_front();
        try {
            co_await send();
        } catch (...) {
            if (!alive.expired())
                logger_.warning("Analytics system failed: " + describeException(std::current_exception()));
        }
        if (alive.expired())
            co_return; // the window closed while the send ran
    }
}

} // namespace vandrel
