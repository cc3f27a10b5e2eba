#pragma once

#include "analytics_base/i_analytics_system.h"
#include "core/callback.h"
#include "core/logger.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vandrel {

// Fans analytics events out to the registered systems. Each system has its own queue and never
// more than one send in progress, so a slow or failing system neither blocks nor reorders another.
// One per window.
class Analytics : public LifeTracked {
public:
    // Appends the system to the key's list.
    void add(AppAnalyticsSystem key, std::shared_ptr<IAnalyticsSystem> system);
    // Queues the event for every system registered under one of its keys; returns at once.
    void trackEvent(const AnalyticsEvent& event);

    bool isBusy(const IAnalyticsSystem* system) const;

private:
    using Send = std::function<QCoro::Task<void>()>;
    struct Queue {
        std::deque<Send> sends;
        bool busy = false;
    };

    QCoro::Task<void> drain(std::shared_ptr<IAnalyticsSystem> system);

    std::vector<std::pair<AppAnalyticsSystem, std::vector<std::shared_ptr<IAnalyticsSystem>>>> registrations_;
    std::map<const IAnalyticsSystem*, Queue> queues_;
    Logger logger_{"Analytics"};
};

} // namespace vandrel
