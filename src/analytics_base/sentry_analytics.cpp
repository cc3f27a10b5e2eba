/*
 * Starts the crash reporter with the application's runner and wraps it once that start has
 * completed; if the start throws, no system is made.
 */
#include "analytics_base/sentry_analytics.h"

namespace vandrel {

QCoro::Task<std::shared_ptr<SentryAnalytics>> SentryAnalytics::build(std::function<void()> runner,
                                                                     CrashReportOptions options)
{
    auto reporter = std::make_unique<CrashReporter>(std::move(options));
    co_await reporter->start(std::move(runner));
    co_return std::make_shared<SentryAnalytics>(std::move(reporter));
}

} // namespace vandrel
