#pragma once

#include "analytics_base/crash_reporter.h"
#include "analytics_base/measurement_client.h"

class QSettings;

namespace vandrel {

// The deployment settings of analytics and crash reports, read from the application's settings
// file. Both are off until an endpoint is set; the identifiers default to the product's own.
struct AnalyticsSettings {
    MeasurementSettings measurement;
    QUrl crashEndpoint;
    QString crashPublicKey;
    int crashProjectId = 32;

    static AnalyticsSettings load(const QSettings& settings);
    // The crash-report options of a flavour with these settings.
    CrashReportOptions crashOptions(bool production, const QString& release, const QString& folder) const;
};

} // namespace vandrel
