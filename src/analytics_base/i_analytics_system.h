/*
 * Gives the analytics back ends one shared interface, through which events arrive as awaitable
 * tasks.
 */
#pragma once

#include "analytics_base/analytics_event.h"

#include <qcoro/qcorotask.h>

namespace vandrel {

class IAnalyticsSystem {
public:
    virtual ~IAnalyticsSystem() = default;
    virtual QCoro::Task<void> trackEvent(AnalyticsEvent event) = 0;
};

} // namespace vandrel
