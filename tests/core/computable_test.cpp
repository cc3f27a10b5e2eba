/*
 * Drives a computed value from its first read to its destruction. The function runs at the first
 * read, the value subscribes to what that run read, and a non-empty result is kept until one of
 * those sources changes. A change queues work, so the tests call flushMicrotasks() before they
 * look at what listeners received. Counters captured by reference in the functions and listeners
 * tell a fresh run from a cached answer.
 */
#include "core/computable.h"
#include "core/observable_list.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vandrel {
namespace {

TEST(Computable, NeverReadNeverComputesNorSubscribes)
{
    Observable<int> a(1);
    int runs = 0;
    Computable<int> c([&] {
        ++runs;
        return a.value() * 2;
    });
    a.setValue(2);
    flushMicrotasks();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(a.listenerCount(), 0u);
    EXPECT_EQ(c.value(), 4);
    EXPECT_EQ(c.value(), 4);
    EXPECT_EQ(runs, 1) << "cached after the first read";
    EXPECT_EQ(a.listenerCount(), 1u);
}

// Both changes land before one flush: 1 + 2 becomes 2 + 1, the function runs for the second time,
// and the listener gets a single 3. Delivery follows the recompute, whether or not the result
// differs.
TEST(Computable, TwoChangedDependenciesRecomputeOnceAndDeliverEvenIfEqual)
{
    Observable<int> a(1), b(2);
    int runs = 0;
    Computable<int> sum([&] {
        ++runs;
        return a.value() + b.value();
    });
    EXPECT_EQ(sum.value(), 3);
    std::vector<int> seen;
    sum.addListenerValue(Callback<void(const int&)>([&](const int& v) { seen.push_back(v); }));
    a.setValue(2);
    b.setValue(1); // the sum stays 3
    flushMicrotasks();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, std::vector<int>{3});
}

TEST(Computable, FollowsOnlyTheBranchReadLast)
{
    Observable<bool> useA(true);
    Observable<int> a(10), b(20);
    // The first run reads useA and then a, hence two dependencies. After the switch it reads useA
    // and b, and the subscription to a is dropped.
    Computable<int> pick([&] { return useA.value() ? a.value() : b.value(); });
    EXPECT_EQ(pick.value(), 10);
    EXPECT_EQ(pick.dependencyCount(), 2u);
    int deliveries = 0;
    pick.addListener(VoidCallback([&] { ++deliveries; }));
    useA.setValue(false);
    flushMicrotasks();
    EXPECT_EQ(pick.value(), 20);
    EXPECT_EQ(deliveries, 1);
    a.setValue(11);
    flushMicrotasks();
    EXPECT_EQ(deliveries, 1) << "A is no longer a dependency";
    EXPECT_EQ(a.listenerCount(), 0u);
    b.setValue(21);
    flushMicrotasks();
    EXPECT_EQ(deliveries, 2);
}

TEST(Computable, NestedComputableIsADependencyOfTheOuter)
{
    Observable<int> a(1);
    Computable<int> inner([&] { return a.value() + 1; });
    Computable<int> outer([&] { return inner.value() * 10; });
    EXPECT_EQ(outer.value(), 20);
    int seen = 0;
    // With a at 4 the inner value is 5 and the outer 50; one flush carries the change through both
    // levels.
    outer.addListenerValue(Callback<void(const int&)>([&](const int& v) { seen = v; }));
    a.setValue(4);
    flushMicrotasks();
    EXPECT_EQ(seen, 50);
}

TEST(Computable, NullResultIsNotCached)
{
    Observable<int> a(0);
    int runs = 0;
    Computable<std::optional<int>> c([&]() -> std::optional<int> {
        ++runs;
        return a.peek() > 0 ? std::optional<int>(a.peek()) : std::nullopt;
    });
    (void)c.value();
    (void)c.value();
    EXPECT_EQ(runs, 2);
}

TEST(Computable, ReadingAListRecordsIt)
{
    ObservableList<int> list;
    Computable<std::size_t> count([&] { return list.size(); });
    EXPECT_EQ(count.value(), 0u);
    // The list never has 99 elements, so the final 2 can only come from a delivery.
    std::size_t seen = 99;
    count.addListenerValue(Callback<void(const std::size_t&)>([&](const std::size_t& v) { seen = v; }));
    list.add(1);
    list.add(2);
    flushMicrotasks();
    EXPECT_EQ(seen, 2u);
}

TEST(Computable, DestroyedDependencyAndDestroyedComputableAreSafe)
{
    auto a = std::make_unique<Observable<int>>(1);
    auto c = std::make_unique<Computable<int>>([&] { return a ? a->value() : 0; });
    EXPECT_EQ(c->value(), 1);
    a->setValue(2);
    c.reset(); // queued work must not reach the destroyed computable
    flushMicrotasks();
    EXPECT_EQ(a->listenerCount(), 0u);
}

} // namespace
} // namespace vandrel
