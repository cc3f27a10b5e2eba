#pragma once

#include "analytics_base/analytics_event.h"
#include "core/json.h"

#include <exception>
#include <memory>
#include <set>
#include <string>

namespace vandrel {

class Analytics;
class AppAnalytics;

// The platforms an event is sent on; the program runs on one.
enum class AppAnalyticsPlatform { all };

// One event of the program's fixed set: its name, parameters, platforms and analytics back ends.
class AppAnalyticsEvent {
public:
    AppAnalyticsEvent(std::string name, std::set<AppAnalyticsPlatform> platforms, std::set<AppAnalyticsSystem> systems)
        : name_(std::move(name)), platforms_(std::move(platforms)), systems_(std::move(systems))
    {
    }
    virtual ~AppAnalyticsEvent() = default;

    const std::string& name() const { return name_; }
    const std::set<AppAnalyticsPlatform>& platforms() const { return platforms_; }
    const std::set<AppAnalyticsSystem>& systems() const { return systems_; }
    // The parameters, as a JSON object.
    virtual JsonValue toMap() const { return JsonValue::object(); }

private:
    std::string name_;
    std::set<AppAnalyticsPlatform> platforms_;
    std::set<AppAnalyticsSystem> systems_;
};

// "AppOpen": the start of the main window; no parameters; to both back ends.
class AppAnalyticsEventAppOpen : public AppAnalyticsEvent {
public:
    AppAnalyticsEventAppOpen()
        : AppAnalyticsEvent("AppOpen", {AppAnalyticsPlatform::all}, {AppAnalyticsSystem::sentry, AppAnalyticsSystem::firebase})
    {
    }
};

// Turns event parameters into what the back ends take.
class IAppAnalyticsMapper {
public:
    virtual ~IAppAnalyticsMapper() = default;
    virtual JsonValue convertMap(const JsonValue& map) const = 0;
    virtual JsonValue convertValue(const JsonValue& value) const = 0;
};

// Texts, numbers, booleans and null pass unchanged; lists are converted element by element (null
// elements stay); a map keeps, in order, only the members whose converted value is not null.
class AnalyticsEventMapper : public IAppAnalyticsMapper {
public:
    JsonValue convertMap(const JsonValue& map) const override;
    JsonValue convertValue(const JsonValue& value) const override;
    // An exception given as a parameter travels as its message.
    static JsonValue exceptionValue(const std::exception& error) { return JsonValue(std::string(error.what())); }
};

// The catalogue of the program's events, one operation each.
class AppAnalyticsEventList {
public:
    explicit AppAnalyticsEventList(AppAnalytics& tracker) : tracker_(tracker) {}
    void appOpen();

private:
    AppAnalytics& tracker_;
};

// The window's tracker: hands typed events, their parameters converted, to the analytics fan-out.
class AppAnalytics {
public:
    explicit AppAnalytics(std::shared_ptr<Analytics> fanOut,
                          std::unique_ptr<IAppAnalyticsMapper> mapper = std::make_unique<AnalyticsEventMapper>());

    AppAnalyticsPlatform platform() const { return AppAnalyticsPlatform::all; }
    AppAnalyticsEventList& events() { return events_; }

    // Sends nothing when the event is not for this platform; returns at once.
    void send(const AppAnalyticsEvent& event);
    // The generic event: name, converted parameters and back ends.
    AnalyticsEvent convert(const AppAnalyticsEvent& event) const;

private:
    std::shared_ptr<Analytics> fanOut_;
    std::unique_ptr<IAppAnalyticsMapper> mapper_;
    AppAnalyticsEventList events_{*this};
};

} // namespace vandrel
