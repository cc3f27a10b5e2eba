/*
 * Turns application events into JSON requests for the GA4 measurement protocol. A successful
 * initialize has to come first: it fixes the user id and the start time that every request body
 * draws on. After that sendEvent filters the name, forms the address, has requestBody make the
 * JSON and leaves the request with the HTTP client.
 */
#include "analytics_base/measurement_client.h"

#include "core/except.h"

#include <QLocale>
#include <QUrlQuery>
#include <QUuid>

#include <array>
#include <string_view>

namespace vandrel {

namespace {

// Event names the measurement protocol keeps for itself; events under them are dropped.
constexpr std::array<std::string_view, 38> kReservedNames = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_impression",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_uninstall",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "firebase_campaign",
    "firebase_in_app_message_action",
    "firebase_in_app_message_dismiss",
    "firebase_in_app_message_impression",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "screen_view",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

constexpr auto kUserIdKey = "userId";

// The platform locale as a language tag ("en-US"); the C locale counts as English.
QString languageTag()
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    // QLocale joins language and country with an underscore, so "de_DE" becomes "de-DE".
    return locale.name().replace('_', '-');
}

} // namespace

MeasurementClient::MeasurementClient(MeasurementSettings settings, std::shared_ptr<IPreferenceStore> preferences,
                                     Clock clock)
    : settings_(std::move(settings)), preferences_(std::move(preferences)), clock_(std::move(clock))
{
}

// The match is exact and case-sensitive: "app_update" is reserved, "App_Update" is not.
bool MeasurementClient::isReservedEventName(const std::string& name)
{
    for (auto reserved : kReservedNames) {
        if (reserved == name)
            return true;
    }
    return false;
}

void MeasurementClient::initialize()
{
    if (initialized_)
        return;
    // Without an endpoint the client stays off: no user id is made or stored.
    if (settings_.endpoint.isEmpty() || !settings_.endpoint.isValid() || !preferences_)
        return;
    // Both the store and the clock may throw. The flag is set last, so a failure at any step
    // leaves the client off and a later call tries again from the beginning.
    try {
        std::optional<QString> stored = preferences_->value(kUserIdKey);
        // An empty stored id counts as missing. A new id is stored before it is taken into use, so
        // a store that throws leaves the client without one.
        if (!stored || stored->isEmpty()) {
            stored = QUuid::createUuid().toString(QUuid::WithoutBraces);
            preferences_->setValue(kUserIdKey, *stored);
        }
        userId_ = *stored;
        start_ = clock_().toUTC();
        initialized_ = true;
    } catch (...) {
        logger_.warning("Analytics measurement is off: " + describeException(std::current_exception()));
    }
}

JsonValue MeasurementClient::requestBody(const std::string& name, const JsonValue& parameters) const
{
    JsonValue params = JsonValue::object();
    // Milliseconds since initialize: a start at 10:00:00.000 and an event at 10:00:02.500 give
    // 2500.
    params["engagement_time_msec"] = start_.msecsTo(clock_().toUTC());
    // The start time doubles as the session id, so all events of one initialised client share it.
    params["session_id"] = start_.toString(Qt::ISODateWithMs).toStdString();
    // A parameter of the same name replaces these two in place.
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items())
            params[key] = value;
    }
    JsonValue event = JsonValue::object();
    event["name"] = name;
    event["params"] = std::move(params);
    JsonValue body = JsonValue::object();
    body["client_id"] = "windows";
    body["user_id"] = userId_.toStdString();
    body["events"] = JsonValue::array({std::move(event)});
    return body;
}

void MeasurementClient::sendEvent(const std::string& name, const JsonValue& parameters)
{
    if (!initialized_ || isReservedEventName(name))
        return;
    QUrl url = settings_.endpoint;
    QString path = url.path();
    // The slash is added only where it is missing: the paths "/ga" and "/ga/" both lead to
    // "/ga/mp/collect", and an empty path to "/mp/collect".
    if (!path.endsWith('/'))
        path += '/';
    url.setPath(path + "mp/collect");
    QUrlQuery query;
    query.addQueryItem("measurement_id", settings_.measurementId);
    query.addQueryItem("api_secret", settings_.apiSecret);
    // This replaces the whole query, so anything the endpoint carried after a question mark is
    // lost.
    url.setQuery(query);

    HttpRequest request;
    request.url = url;
    request.verb = "POST";
    request.headers = {{"Content-Type", "application/json"}, {"Accept-Language", languageTag().toUtf8()}};
    request.body = QByteArray::fromStdString(requestBody(name, parameters).dump());
    // The address carries the API secret: it is never logged.
    http_.sendDetached(std::move(request));
}

} // namespace vandrel
