/*
 * Turns a typed event into the generic one and hands it to the fan-out. The mapper's convertValue
 * and convertMap call each other, so maps nested at any depth, even inside lists, lose their null
 * members too.
 */
#include "presentation/common/app_analytics.h"

#include "analytics_base/analytics.h"

namespace vandrel {

JsonValue AnalyticsEventMapper::convertValue(const JsonValue& value) const
{
    if (value.is_array()) {
        JsonValue list = JsonValue::array();
        for (const JsonValue& element : value)
            list.push_back(convertValue(element));
        return list;
    }
    if (value.is_object())
        return convertMap(value);
    // Bytes and failed parses have no JSON text form, so both become null: as a map member the key
    // disappears, in a list a null keeps the place.
    if (value.is_binary() || value.is_discarded())
        return nullptr;
    return value;
}

JsonValue AnalyticsEventMapper::convertMap(const JsonValue& map) const
{
    JsonValue out = JsonValue::object();
    if (!map.is_object())
        return out;
    for (const auto& [key, value] : map.items()) {
        JsonValue converted = convertValue(value);
        if (!converted.is_null())
            out[key] = std::move(converted);
    }
    return out;
}

void AppAnalyticsEventList::appOpen()
{
    tracker_.send(AppAnalyticsEventAppOpen());
}

AppAnalytics::AppAnalytics(std::shared_ptr<Analytics> fanOut, std::unique_ptr<IAppAnalyticsMapper> mapper)
    : fanOut_(std::move(fanOut)), mapper_(std::move(mapper))
{
}

AnalyticsEvent AppAnalytics::convert(const AppAnalyticsEvent& event) const
{
    return AnalyticsEvent{event.name(), mapper_->convertMap(event.toMap()), event.systems()};
}

void AppAnalytics::send(const AppAnalyticsEvent& event)
{
    // Without a fan-out the event is dropped silently, before any conversion.
    if (!event.platforms().count(platform()) || !fanOut_)
        return;
    fanOut_->trackEvent(convert(event));
}

} // namespace vandrel
