#pragma once

#include "analytics_base/http_client.h"
#include "core/json.h"
#include "core/logger.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vandrel {

// Where the measurement requests go and with which credentials. Without an endpoint nothing is
// sent and no user id is made.
struct MeasurementSettings {
    QUrl endpoint;
    QString measurementId;
    QString apiSecret;
};

// A small key-value store that outlives the process (the user id lives there).
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;
    virtual std::optional<QString> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QString& value) = 0;
};

// A client of the GA4 measurement protocol: one POST to "<endpoint>/mp/collect" per event, not
// awaited and not retried.
class MeasurementClient {
public:
    using Clock = std::function<QDateTime()>;

    MeasurementClient(MeasurementSettings settings, std::shared_ptr<IPreferenceStore> preferences,
                      Clock clock = [] { return QDateTime::currentDateTimeUtc(); });

    // Reads or makes the user id and records the session start. Done once; a failure leaves the
    // client uninitialised, and it then drops every event without a word.
    void initialize();
    bool isInitialized() const { return initialized_; }
    const QString& userId() const { return userId_; }

    // Sends the event unless its name is reserved by the protocol or the client is not initialised.
    void sendEvent(const std::string& name, const JsonValue& parameters);

    static bool isReservedEventName(const std::string& name);
    // The body of one event's request, members in protocol order.
    JsonValue requestBody(const std::string& name, const JsonValue& parameters) const;

private:
    MeasurementSettings settings_;
    std::shared_ptr<IPreferenceStore> preferences_;
    Clock clock_;
    HttpClient http_;
    bool initialized_ = false;
    QString userId_;
    QDateTime start_;
    Logger logger_{"MeasurementClient"};
};

} // namespace vandrel
