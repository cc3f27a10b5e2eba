/*
 * Checks how Analytics hands events to its systems, with fakes that write into one shared log. The
 * fixture registers "ga4" under firebase and "crash" under sentry; the tests queue events, run the
 * pending work with flushMicrotasks and compare the log. The order of its start and done entries
 * shows which send waited for which.
 */
#include "analytics_base/analytics.h"
#include "analytics_base/firebase_analytics.h"
#include "core/result_future.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// Records what reaches it; can be made to fail or to wait on a gate.
class RecordingSystem : public IAnalyticsSystem {
public:
    explicit RecordingSystem(std::string label, std::vector<std::string>* log) : label_(std::move(label)), log_(log) {}

    QCoro::Task<void> trackEvent(AnalyticsEvent event) override
    {
        // Logged before the failure and the gate, so a send that throws or still waits shows a
        // start without a done.
        log_->push_back(label_ + ":start:" + event.name);
        if (event.name == failOn)
            throw std::runtime_error("send failed");
        if (gate) {
            // The gate leaves the member before the wait, so it holds up one send and the next
            // passes. The local copy keeps the completer alive meanwhile.
            auto waitFor = gate;
            gate.reset();
            co_await ResultFuture<Unit>(waitFor);
        }
        log_->push_back(label_ + ":done:" + event.name);
    }

    std::string failOn;
    std::shared_ptr<ResultCompleter<Unit>> gate;

private:
    std::string label_;
    // Not owned. The fakes of a test share it, which makes the order across systems visible.
    std::vector<std::string>* log_;
};

AnalyticsEvent event(const std::string& name, std::set<AppAnalyticsSystem> systems)
{
    AnalyticsEvent e;
    e.name = name;
    e.systems = std::move(systems);
    return e;
}

class AnalyticsTest : public testing::Test {
protected:
    // Declared before the fakes, which take its address.
    std::vector<std::string> log;
    std::shared_ptr<RecordingSystem> ga4 = std::make_shared<RecordingSystem>("ga4", &log);
    std::shared_ptr<RecordingSystem> crash = std::make_shared<RecordingSystem>("crash", &log);
    Analytics analytics;

    void SetUp() override
    {
        analytics.add(AppAnalyticsSystem::firebase, ga4);
        analytics.add(AppAnalyticsSystem::sentry, crash);
    }
};

TEST_F(AnalyticsTest, EventReachesOnlyTheSystemsItNames)
{
    analytics.trackEvent(event("OnlyCrash", {AppAnalyticsSystem::sentry}));
    analytics.trackEvent(event("Both", {AppAnalyticsSystem::firebase, AppAnalyticsSystem::sentry}));
    flushMicrotasks();
    EXPECT_EQ(log, (std::vector<std::string>{"crash:start:OnlyCrash", "crash:done:OnlyCrash", "ga4:start:Both",
                                             "ga4:done:Both", "crash:start:Both", "crash:done:Both"}));
}

TEST_F(AnalyticsTest, SlowSystemKeepsItsOrderAndBlocksNoOther)
{
    ga4->gate = std::make_shared<ResultCompleter<Unit>>();
    // The fake empties its member once it waits, so the test keeps its own handle to open the gate
    // later.
    auto gate = ga4->gate;
    const std::set<AppAnalyticsSystem> both{AppAnalyticsSystem::firebase, AppAnalyticsSystem::sentry};
    analytics.trackEvent(event("First", both));
    analytics.trackEvent(event("Second", both));
    flushMicrotasks();
    // The GA4 system is still sending "First"; "Second" waits behind it, the crash system is done.
    EXPECT_TRUE(analytics.isBusy(ga4.get()));
    EXPECT_FALSE(analytics.isBusy(crash.get()));
    EXPECT_EQ(log, (std::vector<std::string>{"ga4:start:First", "crash:start:First", "crash:done:First",
                                             "crash:start:Second", "crash:done:Second"}));
    // Cleared so that the next comparison holds just what opening the gate sets off.
    log.clear();
    gate->complete(Result<Unit>::successEmpty());
    flushMicrotasks();
    EXPECT_EQ(log, (std::vector<std::string>{"ga4:done:First", "ga4:start:Second", "ga4:done:Second"}));
    EXPECT_FALSE(analytics.isBusy(ga4.get()));
}

TEST_F(AnalyticsTest, FailingSendDoesNotStopTheQueue)
{
    ga4->failOn = "Broken";
    analytics.trackEvent(event("Broken", {AppAnalyticsSystem::firebase}));
    analytics.trackEvent(event("Next", {AppAnalyticsSystem::firebase}));
    flushMicrotasks();
    // "Broken" has no done entry because its send threw; "Next" still runs, so the error stayed
    // inside the queue.
    EXPECT_EQ(log, (std::vector<std::string>{"ga4:start:Broken", "ga4:start:Next", "ga4:done:Next"}));
}

TEST_F(AnalyticsTest, SystemsUnderOneKeyAllReceiveInRegistrationOrder)
{
    auto second = std::make_shared<RecordingSystem>("ga4b", &log);
    // The key is taken already: a second add under it joins the first system and does not replace
    // it.
    analytics.add(AppAnalyticsSystem::firebase, second);
    analytics.trackEvent(event("E", {AppAnalyticsSystem::firebase}));
    flushMicrotasks();
    EXPECT_EQ(log, (std::vector<std::string>{"ga4:start:E", "ga4:done:E", "ga4b:start:E", "ga4b:done:E"}));
}

} // namespace
} // namespace vandrel
