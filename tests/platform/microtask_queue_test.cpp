#include "platform/microtask_queue.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel {
namespace {

TEST(MicrotaskQueue, RunsInOrderIncludingTasksAddedWhileDraining)
{
    std::vector<int> order;
    scheduleMicrotask([&] {
        order.push_back(1);
        scheduleMicrotask([&] { order.push_back(3); });
    });
    scheduleMicrotask([&] { order.push_back(2); });
    flushMicrotasks();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MicrotaskQueue::current().size(), 0u);
}

// A chain of immediate tasks started by an event runs completely before a 0 ms timer started by
// the same event; queued calls would let the timer in between.
TEST(MicrotaskQueue, ChainRunsBeforeAZeroTimer)
{
    std::vector<std::string> order;
    bool done = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            order.push_back("timer");
            done = true;
        });
        scheduleMicrotask([&] {
            order.push_back("m1");
            scheduleMicrotask([&] {
                order.push_back("m2");
                scheduleMicrotask([&] { order.push_back("m3"); });
            });
        });
    });
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_EQ(order, (std::vector<std::string>{"m1", "m2", "m3", "timer"}));
}

TEST(MicrotaskQueue, ThrowingTaskIsReportedAndTheNextStillRuns)
{
    std::vector<std::string> errors;
    MicrotaskQueue::current().setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors.push_back(ex.what());
        }
    });
    bool ran = false;
    scheduleMicrotask([] { throw std::runtime_error("boom"); });
    scheduleMicrotask([&] { ran = true; });
    flushMicrotasks();
    MicrotaskQueue::current().setErrorHandler(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
}

// Work scheduled outside any event dispatch still runs once the loop turns (the posted wake-up).
TEST(MicrotaskQueue, WakeUpEventDrainsWithoutExplicitFlush)
{
    bool ran = false;
    scheduleMicrotask([&] { ran = true; });
    ASSERT_TRUE(test::waitFor([&] { return ran; }));
}

} // namespace
} // namespace vandrel
