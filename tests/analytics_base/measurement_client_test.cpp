/*
 * Sends events from Analytics through the FirebaseAnalytics system and MeasurementClient to a
 * local HTTP server, then compares the captured request with the expected text. Preferences live
 * in an in-memory map and time comes from a scripted clock, so ids and durations are predictable.
 * Some tests call the client directly to check the kept user id and the request body, and the last
 * one checks how stored settings override the defaults. A system has to be added to Analytics
 * before the event is tracked, or the event has nowhere to go.
 */
#include "analytics_base/analytics.h"
#include "analytics_base/analytics_settings.h"
#include "analytics_base/firebase_analytics.h"
#include "analytics_base/measurement_client.h"
#include "analytics_base/settings_preference_store.h"
#include "support/local_http_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QThread>

#include <map>
#include <memory>

namespace vandrel {
namespace {

class MemoryPreferences : public IPreferenceStore {
public:
    std::optional<QString> value(const QString& key) const override
    {
        // Looks up without inserting: a missing key answers nullopt and leaves the map as it was,
        // which matters to the test that expects the map to stay empty.
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void setValue(const QString& key, const QString& value) override { values[key] = value; }
    std::map<QString, QString> values;
};

const QDateTime kStart = QDateTime::fromString("2025-03-01T12:00:00.000Z", Qt::ISODateWithMs);

// A clock that reads kStart first and 1.5 s later afterwards.
MeasurementClient::Clock steppingClock()
{
    // The count sits behind a shared pointer so that copies of the returned function go on with
    // the same sequence; a count held by value would start again at kStart in each copy.
    auto calls = std::make_shared<int>(0);
    return [calls] { return (*calls)++ == 0 ? kStart : kStart.addMSecs(1500); };
}

AnalyticsEvent appOpen()
{
    AnalyticsEvent e;
    e.name = "AppOpen";
    // The event names two systems, but sendThroughAnalytics adds just the firebase one, so one
    // HTTP request is the expected outcome.
    e.systems = {AppAnalyticsSystem::firebase, AppAnalyticsSystem::sentry};
    return e;
}

// The whole start-up road of the GA4 system: build it, register it, send "AppOpen".
void sendThroughAnalytics(Analytics& analytics, std::shared_ptr<MeasurementClient> client, AnalyticsEvent e)
{
    auto build = FirebaseAnalytics::build(std::move(client));
    auto system = QCoro::waitFor(build);
    analytics.add(AppAnalyticsSystem::firebase, system);
    analytics.trackEvent(e);
}

TEST(MeasurementClient, AppOpenIsExactlyOneOrderedRequest)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.respond("/g/mp/collect", {204, "text/plain", {}});
    auto preferences = std::make_shared<MemoryPreferences>();
    preferences->values["userId"] = "4f1e0c9a-2b7d-4e55-9a3c-1d2e3f405162";
    // The endpoint carries a path of its own, and the client appends to it: "/g" becomes
    // "/g/mp/collect". A later test passes "/" and expects "/mp/collect", so joining must not
    // double the slash.
    MeasurementSettings settings{server.url("/g"), "G-M2Q9WX4TB7", "qX0qOe7SkFo1RpW5zEh3Pm"};
    auto client = std::make_shared<MeasurementClient>(settings, preferences, steppingClock());
    Analytics analytics;

    sendThroughAnalytics(analytics, client, appOpen());
    // Waits for the first request, then keeps the event loop running so that a duplicate would
    // have time to arrive. The assertions also guard front() below, which needs a non-empty list.
    ASSERT_TRUE(test::waitFor([&] { return !server.requests().empty(); }));
    test::runEventsFor(200); // nothing else follows
    ASSERT_EQ(server.requests().size(), 1u);

    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/g/mp/collect");
    EXPECT_EQ(request.query(), "measurement_id=G-M2Q9WX4TB7&api_secret=qX0qOe7SkFo1RpW5zEh3Pm");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_FALSE(request.header("Accept-Language").isEmpty());
    // The body is compared as text, so the order of the keys is part of the check. The session id
    // is the first clock reading and the engagement time is the second minus the first: 1500 ms.
    EXPECT_EQ(request.body, R"({"client_id":"windows","user_id":"4f1e0c9a-2b7d-4e55-9a3c-1d2e3f405162",)"
                            R"("events":[{"name":"AppOpen","params":{"engagement_time_msec":1500,)"
                            R"("session_id":"2025-03-01T12:00:00.000Z"}}]})");
}

TEST(MeasurementClient, NothingIsSentOrStoredByDefault)
{
    test::LocalHttpServer server;
    QSettings empty(test::tempFolder() + "/empty.ini", QSettings::IniFormat);
    // With no keys in the file the endpoint comes out empty, and that alone keeps the client
    // uninitialized: no user id is written and no request goes out.
    const AnalyticsSettings settings = AnalyticsSettings::load(empty);
    EXPECT_TRUE(settings.measurement.endpoint.isEmpty());
    auto preferences = std::make_shared<MemoryPreferences>();
    auto client = std::make_shared<MeasurementClient>(settings.measurement, preferences);
    Analytics analytics;

    sendThroughAnalytics(analytics, client, appOpen());
    test::runEventsFor(300);
    EXPECT_FALSE(client->isInitialized());
    EXPECT_TRUE(preferences->values.empty()) << "no user id is made while analytics is off";
    EXPECT_TRUE(server.requests().empty());
}

TEST(MeasurementClient, UserIdIsMadeOnceAndKept)
{
    const QString file = test::tempFolder() + "/prefs.ini";
    // The endpoint only has to be non-empty for initialize() to take effect; no event is tracked
    // in this test.
    MeasurementSettings settings{QUrl("http://127.0.0.1:9/"), "id", "secret"};
    MeasurementClient first(settings, std::make_shared<SettingsPreferenceStore>("analytics", file));
    first.initialize();
    ASSERT_TRUE(first.isInitialized());
    // 36 characters is the length of a UUID written without braces: 32 hex digits and four
    // hyphens.
    EXPECT_EQ(first.userId().size(), 36);
    // The second client gets its own store object on the same file, so equal ids mean that the id
    // was read back and not made anew.
    MeasurementClient second(settings, std::make_shared<SettingsPreferenceStore>("analytics", file));
    second.initialize();
    EXPECT_EQ(second.userId(), first.userId());
}

TEST(MeasurementClient, BodyParametersAndReservedNames)
{
    MeasurementSettings settings{QUrl("http://127.0.0.1:9/"), "id", "secret"};
    MeasurementClient client(settings, std::make_shared<MemoryPreferences>(), steppingClock());
    // The first clock reading is used up before requestBody() runs, which is why the body below
    // shows 1500 and not 0.
    client.initialize();
    // A parameter named like a built-in one replaces it where it stands; others follow.
    const JsonValue body = client.requestBody("Custom", {{"tool", "pen"}, {"session_id", "mine"}});
    // "tool" is passed first yet comes out last: the built-in keys keep their places, and
    // "session_id" changes its value without moving.
    EXPECT_EQ(body["events"][0]["params"].dump(),
              R"({"engagement_time_msec":1500,"session_id":"mine","tool":"pen"})");

    for (const char* reserved : {"first_open", "session_start", "screen_view", "user_engagement", "app_update", "error"})
        EXPECT_TRUE(MeasurementClient::isReservedEventName(reserved)) << reserved;
    EXPECT_FALSE(MeasurementClient::isReservedEventName("AppOpen"));
}

TEST(FirebaseAnalytics, LeavesOutParametersWithoutValue)
{
    test::LocalHttpServer server;
    server.respond("/mp/collect", {204, "text/plain", {}});
    MeasurementSettings settings{server.url("/"), "id", "secret"};
    auto client = std::make_shared<MeasurementClient>(settings, std::make_shared<MemoryPreferences>(), steppingClock());
    Analytics analytics;
    AnalyticsEvent e = appOpen();
    // A null parameter is left out of the body altogether; it must not appear as a JSON null.
    e.parameters = {{"kept", 1}, {"dropped", nullptr}};
    sendThroughAnalytics(analytics, client, e);
    ASSERT_TRUE(test::waitFor([&] { return !server.requests().empty(); }));
    const auto body = JsonValue::parse(server.requests().front().body.toStdString());
    EXPECT_EQ(body["events"][0]["params"].dump(),
              R"({"engagement_time_msec":1500,"session_id":"2025-03-01T12:00:00.000Z","kept":1})");
}

TEST(AnalyticsSettings, DefaultsAndOverrides)
{
    const QString file = test::tempFolder() + "/settings.ini";
    {
        // The inner scope ends this QSettings object before the same file is opened again for the
        // overrides.
        QSettings empty(file, QSettings::IniFormat);
        const AnalyticsSettings defaults = AnalyticsSettings::load(empty);
        EXPECT_EQ(defaults.measurement.measurementId, "G-M2Q9WX4TB7");
        EXPECT_EQ(defaults.measurement.apiSecret, "qX0qOe7SkFo1RpW5zEh3Pm");
        EXPECT_EQ(defaults.crashPublicKey, "5c2f7a1e9b0d4c6f8e3a2b7d1f4c9e60");
        EXPECT_EQ(defaults.crashProjectId, 32);
        EXPECT_TRUE(defaults.crashEndpoint.isEmpty());
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue("analytics/endpoint", "https://collect.example.org");
    settings.setValue("analytics/apiSecret", "other");
    // Text that is not a number must give the default 32, not the 0 that a plain failed conversion
    // to int would yield.
    settings.setValue("crashReports/projectId", "not a number");
    const AnalyticsSettings loaded = AnalyticsSettings::load(settings);
    EXPECT_EQ(loaded.measurement.endpoint, QUrl("https://collect.example.org"));
    EXPECT_EQ(loaded.measurement.apiSecret, "other");
    EXPECT_EQ(loaded.crashProjectId, 32);

    // The first argument picks the environment. True gives "production", a sample rate of 0.1 and
    // no debug output; false gives "development", a rate of 1.0 and debug on.
    const CrashReportOptions production = loaded.crashOptions(true, "vandrel@1.0.0+1", "/tmp/r");
    EXPECT_EQ(production.environment, "production");
    EXPECT_DOUBLE_EQ(production.tracesSampleRate, 0.1);
    EXPECT_FALSE(production.debug);
    const CrashReportOptions development = loaded.crashOptions(false, "vandrel@1.0.0+1", "/tmp/r");
    EXPECT_EQ(development.environment, "development");
    EXPECT_DOUBLE_EQ(development.tracesSampleRate, 1.0);
    EXPECT_TRUE(development.debug);
}

} // namespace
} // namespace vandrel
