/*
 * Reads the endpoints and identifiers from the application's settings, with a default for each
 * identifier, and combines the crash-related ones with a flavour's options for the crash reporter.
 */
#include "analytics_base/analytics_settings.h"

#include <QSettings>

namespace vandrel {

AnalyticsSettings AnalyticsSettings::load(const QSettings& settings)
{
    AnalyticsSettings s;
    s.measurement.endpoint = QUrl(settings.value("analytics/endpoint").toString());
    s.measurement.measurementId = settings.value("analytics/measurementId", "G-M2Q9WX4TB7").toString();
    s.measurement.apiSecret = settings.value("analytics/apiSecret", "qX0qOe7SkFo1RpW5zEh3Pm").toString();
    s.crashEndpoint = QUrl(settings.value("crashReports/endpoint").toString());
    s.crashPublicKey = settings.value("crashReports/publicKey", "5c2f7a1e9b0d4c6f8e3a2b7d1f4c9e60").toString();
    bool ok = false;
    const int project = settings.value("crashReports/projectId", 32).toInt(&ok);
    // toInt answers 0 for text that is no number, so ok decides: "abc" gives 32, not project 0.
    s.crashProjectId = ok ? project : 32;
    return s;
}

CrashReportOptions AnalyticsSettings::crashOptions(bool production, const QString& release,
                                                   const QString& folder) const
{
    // The flavour sets sample rate, environment and debug; the lines below leave those as they
    // are.
    CrashReportOptions options = CrashReportOptions::forFlavor(production);
    options.endpoint = crashEndpoint;
    options.publicKey = crashPublicKey;
    options.projectId = crashProjectId;
    options.release = release;
    options.folder = folder;
    return options;
}

} // namespace vandrel
