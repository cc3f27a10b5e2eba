#pragma once

#include "analytics_base/i_analytics_system.h"
#include "analytics_base/measurement_client.h"

#include <memory>

namespace vandrel {

// The GA4 system: hands events to the measurement client.
class FirebaseAnalytics : public IAnalyticsSystem {
public:
    // Initialises the client first.
    static QCoro::Task<std::shared_ptr<FirebaseAnalytics>> build(std::shared_ptr<MeasurementClient> client);

    explicit FirebaseAnalytics(std::shared_ptr<MeasurementClient> client) : client_(std::move(client)) {}

    // Sends the event's name with its parameters, leaving out those without value.
    QCoro::Task<void> trackEvent(AnalyticsEvent event) override;

private:
    std::shared_ptr<MeasurementClient> client_;
};

} // namespace vandrel
