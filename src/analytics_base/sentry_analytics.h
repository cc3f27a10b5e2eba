#pragma once

#include "analytics_base/crash_reporter.h"
#include "analytics_base/i_analytics_system.h"

#include <functional>
#include <memory>

namespace vandrel {

// The crash-report system: building it starts the crash-report client, which runs the application;
// it takes no events.
class SentryAnalytics : public IAnalyticsSystem {
public:
    static QCoro::Task<std::shared_ptr<SentryAnalytics>> build(std::function<void()> runner,
                                                               CrashReportOptions options);

    explicit SentryAnalytics(std::unique_ptr<CrashReporter> reporter) : reporter_(std::move(reporter)) {}

    QCoro::Task<void> trackEvent(AnalyticsEvent) override { co_return; }

    CrashReporter& reporter() { return *reporter_; }

private:
    std::unique_ptr<CrashReporter> reporter_;
};

} // namespace vandrel
