/*
 * Passes events to the measurement client, which build initialises before it wraps it in a system.
 */
#include "analytics_base/firebase_analytics.h"

namespace vandrel {

QCoro::Task<std::shared_ptr<FirebaseAnalytics>> FirebaseAnalytics::build(std::shared_ptr<MeasurementClient> client)
{
    client->initialize();
    co_return std::make_shared<FirebaseAnalytics>(std::move(client));
}

QCoro::Task<void> FirebaseAnalytics::trackEvent(AnalyticsEvent event)
{
    JsonValue parameters = JsonValue::object();
    // Parameters that are not an object have no keys to copy, so the event goes out with none.
    if (event.parameters.is_object()) {
        for (const auto& [key, value] : event.parameters.items()) {
            if (!value.is_null())
                parameters[key] = value;
        }
    }
    client_->sendEvent(event.name, parameters);
    co_return;
}

} // namespace vandrel
