/*
 * Pins down how observables, models, transformers, sets and event streams notify their listeners.
 * A change is stored at once, but its delivery is queued as a microtask, so the tests change
 * state, call flushMicrotasks() and compare what listeners recorded. Several cases act between
 * those two steps, disposing or destroying an observable or a listener while a delivery is still
 * queued. Others change registrations or values from inside a running listener. Listener identity,
 * given by a callback's key, decides whether adding again has an effect and what a removal hits.
 */
#include "core/observable.h"
#include "core/observable_set.h"
#include "core/observable_value.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// Target for bound methods. The callbacks hold its address, so a Recorder must not move while it
// is registered.
struct Recorder {
    std::vector<int> seen;
    int plainCalls = 0;
    void onValue(const int& v) { seen.push_back(v); }
    void onChange() { ++plainCalls; }
};

TEST(Observable, EqualValueDeliversNothing)
{
    Observable<int> obs(5);
    Recorder r;
    obs.addListenerValue(bind<&Recorder::onValue>(&r));
    obs.setValue(5);
    flushMicrotasks();
    EXPECT_TRUE(r.seen.empty());
    // An equal value is dropped in setValue() itself: no delivery is even queued.
    EXPECT_FALSE(obs.isScheduled());
}

TEST(Observable, BurstIsCoalescedIntoOneDeliveryOfTheFinalValue)
{
    Observable<int> obs(0);
    Recorder a, b;
    obs.addListenerValue(bind<&Recorder::onValue>(&a));
    obs.addListener(bind<&Recorder::onChange>(&b));
    obs.setValue(1);
    obs.setValue(2);
    obs.setValue(3);
    // Values 1 and 2 are overwritten before the flush, so listeners see just the 3 that is current
    // when the delivery runs.
    EXPECT_TRUE(a.seen.empty()) << "delivery must wait for the current synchronous work";
    flushMicrotasks();
    EXPECT_EQ(a.seen, std::vector<int>{3});
    EXPECT_EQ(b.plainCalls, 1);
}

TEST(Observable, ChangedAndChangedBackStillDelivers)
{
    Observable<int> obs(7);
    Recorder r;
    obs.addListenerValue(bind<&Recorder::onValue>(&r));
    obs.setValue(8);
    // Each assignment is compared with the value held at that moment, so 7 to 8 and 8 to 7 both
    // count as changes. The delivery does not check that the burst ended where it began.
    obs.setValue(7);
    flushMicrotasks();
    EXPECT_EQ(r.seen, std::vector<int>{7});
}

TEST(Observable, BoundMethodHasIdentity)
{
    Observable<int> obs(0);
    Recorder r;
    obs.addListenerValue(bind<&Recorder::onValue>(&r));
    // A second bind of the same method and object produces an equal key, so this registration is
    // ignored.
    obs.addListenerValue(bind<&Recorder::onValue>(&r));
    EXPECT_EQ(obs.listenerCount(), 1u);
    obs.setValue(1);
    flushMicrotasks();
    EXPECT_EQ(r.seen, std::vector<int>{1});

    // No stored callback is needed for removal; binding again recreates the key.
    obs.removeListener(bind<&Recorder::onValue>(&r).key());
    obs.setValue(2);
    flushMicrotasks();
    EXPECT_EQ(r.seen, std::vector<int>{1});
}

TEST(Observable, DistinctCallbacksNeverShareAnEntry)
{
    Observable<int> obs(0);
    int a = 0, b = 0;
    // A lambda has no comparable target, so identity belongs to the callback object: first and
    // second differ, while passing first again is recognized.
    VoidCallback first([&] { ++a; });
    VoidCallback second([&] { ++b; });
    obs.addListener(first);
    obs.addListener(second);
    obs.addListener(first); // the same callback again changes nothing
    EXPECT_EQ(obs.listenerCount(), 2u);
    obs.setValue(1);
    flushMicrotasks();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    Recorder r1, r2;
    // The key depends on both the object and the method, so a difference in either one makes
    // another listener.
    EXPECT_NE(bind<&Recorder::onChange>(&r1).key(), bind<&Recorder::onChange>(&r2).key());
    EXPECT_NE(bind<&Recorder::onChange>(&r1).key(), bind<&Recorder::onValue>(&r1).key());
}

// Many listeners are found through an index; it must agree with the list as it grows and shrinks.
TEST(Observable, ManyListenersKeepTheirIdentityAndOrderWhileAddedAndRemoved)
{
    struct Case {
        std::size_t listeners;
        std::size_t removedEvery;
    };
    // The sizes run from a single listener to 80 registrations, and a step of 1 removes them all.
    // For Case{17, 2} the even indexes 0 to 16 go, which is 9 of 17, so 8 are kept and the count
    // falls from 34 to 16.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{17, 2}, Case{40, 3}, Case{40, 1}}) {
        SCOPED_TRACE(testing::Message() << c.listeners << " listeners, every " << c.removedEvery << " removed");
        Observable<int> obs(0);
        // Sized once up front, because the bound callbacks point at the elements and a
        // reallocation would leave them dangling.
        std::vector<Recorder> recorders(c.listeners);
        std::vector<int> order;
        std::vector<VoidCallback> plain;
        for (std::size_t i = 0; i < c.listeners; ++i) {
            obs.addListenerValue(bind<&Recorder::onValue>(&recorders[i]));
            plain.emplace_back([&order, i] { order.push_back(static_cast<int>(i)); });
            obs.addListener(plain.back());
        }
        // Registering everything a second time must change neither the count nor the order checked
        // below.
        for (std::size_t i = 0; i < c.listeners; ++i) {
            obs.addListenerValue(bind<&Recorder::onValue>(&recorders[i]));
            obs.addListener(plain[i]);
        }
        EXPECT_EQ(obs.listenerCount(), 2 * c.listeners);

        std::vector<int> kept;
        for (std::size_t i = 0; i < c.listeners; ++i) {
            if (i % c.removedEvery == 0) {
                obs.removeListener(bind<&Recorder::onValue>(&recorders[i]).key());
                obs.removeListener(plain[i]);
            } else {
                kept.push_back(static_cast<int>(i));
            }
        }
        EXPECT_EQ(obs.listenerCount(), 2 * kept.size());
        obs.setValue(7);
        flushMicrotasks();
        // The survivors must be called in their original registration order, so a removal may not
        // reshuffle the list.
        EXPECT_EQ(order, kept);
        for (std::size_t i = 0; i < c.listeners; ++i) {
            EXPECT_EQ(obs.hasListener(plain[i].key()), i % c.removedEvery != 0) << i;
            EXPECT_EQ(recorders[i].seen, i % c.removedEvery == 0 ? std::vector<int>{} : std::vector<int>{7}) << i;
        }
    }
}

TEST(Observable, RemovalDuringDeliveryAndAdditionDuringDelivery)
{
    Observable<int> obs(0);
    std::vector<std::string> calls;
    VoidCallback later([&] { calls.push_back("later"); });
    VoidCallback added([&] { calls.push_back("added"); });
    VoidCallback first([&] {
        calls.push_back("first");
        // Runs while a delivery is under way: later is skipped although it was registered when the
        // delivery began, and added has to wait for the next one.
        obs.removeListener(later);
        obs.addListener(added);
    });
    obs.addListener(first);
    obs.addListener(later);
    obs.setValue(1);
    flushMicrotasks();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    // The first listener runs again, but later is already gone and added already present, so its
    // two calls have no further effect.
    obs.setValue(2);
    flushMicrotasks();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Observable, ChangeInsideListenerQueuesANewDelivery)
{
    Observable<int> obs(0);
    std::vector<int> seen;
    Callback<void(const int&)> cb([&](const int& v) {
        seen.push_back(v);
        // The condition ends the chain: 1 leads to 2, and 2 sets nothing. The same flush also runs
        // the delivery queued here.
        if (v == 1)
            obs.setValue(2);
    });
    obs.addListenerValue(cb);
    obs.setValue(1);
    flushMicrotasks();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Observable, DeliveriesRunInOrderOfFirstChange)
{
    Observable<int> a(0), b(0);
    std::vector<char> order;
    a.addListener(VoidCallback([&] { order.push_back('a'); }));
    b.addListener(VoidCallback([&] { order.push_back('b'); }));
    b.setValue(1);
    a.setValue(1);
    // b already has a delivery queued, so this change joins it and b keeps its place ahead of a.
    b.setValue(2);
    flushMicrotasks();
    EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
}

TEST(Observable, DisposeWithQueuedDeliveryCallsNobody)
{
    Observable<int> obs(0);
    Recorder r;
    obs.addListenerValue(bind<&Recorder::onValue>(&r));
    obs.setValue(1);
    // Disposal comes between the change and the flush, so the queued delivery finds nobody to
    // call.
    obs.dispose();
    flushMicrotasks();
    EXPECT_TRUE(r.seen.empty());
    // Registrations after disposal are kept but never called.
    obs.addListenerValue(bind<&Recorder::onValue>(&r));
    obs.setValue(2);
    flushMicrotasks();
    EXPECT_TRUE(r.seen.empty());
    // A disposed observable still stores new values; just the notifications have ended.
    EXPECT_EQ(obs.peek(), 2);
}

TEST(Observable, DestroyedObservableWithQueuedDeliveryIsSkipped)
{
    Recorder r;
    {
        auto obs = std::make_unique<Observable<int>>(0);
        obs->addListenerValue(bind<&Recorder::onValue>(&r));
        obs->setValue(1);
    }
    flushMicrotasks(); // must not touch the destroyed observable
    EXPECT_TRUE(r.seen.empty());
}

TEST(Observable, DestroyedLifeTrackedListenerIsNotCalled)
{
    struct Listener : LifeTracked {
        // The counter lives outside the listener so that it can be read after the listener is
        // destroyed.
        int* calls;
        void on() { ++*calls; }
    };
    Observable<int> obs(0);
    int calls = 0;
    {
        Listener l;
        l.calls = &calls;
        obs.addListener(bind<&Listener::on>(&l));
        // The delivery is queued while the listener exists, but it runs after the scope has ended.
        obs.setValue(1);
    }
    flushMicrotasks();
    EXPECT_EQ(calls, 0);
}

TEST(Observable, ThrowingListenerDoesNotStopTheNext)
{
    Observable<int> obs(0);
    int calls = 0;
    std::vector<std::string> errors;
    // The handler belongs to the current queue rather than to this test and captures a local
    // vector, so it is reset before the test returns.
    MicrotaskQueue::current().setErrorHandler([&](std::exception_ptr) { errors.push_back("x"); });
    obs.addListener(VoidCallback([] { throw std::runtime_error("listener failed"); }));
    obs.addListener(VoidCallback([&] { ++calls; }));
    obs.setValue(1);
    flushMicrotasks();
    // The second round shows that a listener which threw stays registered: two rounds give two
    // errors and two calls.
    obs.setValue(2);
    flushMicrotasks();
    MicrotaskQueue::current().setErrorHandler(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(errors.size(), 2u);
}

TEST(Observable, ScopedSubscriptionRemovesOnDestruction)
{
    Observable<int> obs(0);
    int calls = 0;
    {
        // The subscription object owns the registration, so leaving the scope removes the listener
        // without an explicit call.
        ScopedSubscription sub(obs.addListener(VoidCallback([&] { ++calls; })));
        EXPECT_EQ(obs.listenerCount(), 1u);
    }
    EXPECT_EQ(obs.listenerCount(), 0u);
    obs.setValue(3);
    flushMicrotasks();
    EXPECT_EQ(calls, 0);
}

struct Point : ObservableModel<Point> {
    int x = 0;
    void setX(int v)
    {
        // The comparison with the old value is made here, before notifyListeners(), so setting an
        // equal x notifies nobody.
        if (v == x)
            return;
        x = v;
        notifyListeners();
    }
};

// A composite that listens to its own members, so a change in either point reaches the listeners
// of the segment.
struct Segment : ObservableModel<Segment> {
    Point a, b;
    Segment()
    {
        attachObservable(a);
        attachObservable(b);
        attachObservable(a); // attaching twice registers once
    }
};

TEST(ObservableModel, DeliversItselfAndCompositeFollowsItsParts)
{
    Segment s;
    EXPECT_EQ(s.a.listenerCount(), 1u);
    std::vector<int> seen;
    // Both parts change before the flush, yet the segment reports once, with 2 + 3 = 5. After the
    // detach, a change of a no longer gets through.
    s.addListenerValue(Callback<void(Segment&)>([&](Segment& seg) { seen.push_back(seg.a.x + seg.b.x); }));
    s.a.setX(2);
    s.b.setX(3);
    flushMicrotasks();
    EXPECT_EQ(seen, std::vector<int>{5});
    s.detachObservable(s.a);
    s.a.setX(10);
    flushMicrotasks();
    EXPECT_EQ(seen, std::vector<int>{5});
}

TEST(ObservableTransformer, NotifiesOnlyWhenTheMappedValueChanges)
{
    Observable<int> source(1);
    auto parity = source.transform([](const int& v) { return v % 2; });
    EXPECT_EQ(parity->value(), 1);
    int calls = 0;
    parity->addListener(VoidCallback([&] { ++calls; }));
    // 1 and 3 are both odd, so the mapped value stays 1 and the transformer is silent; 4 maps to 0
    // and is reported.
    source.setValue(3);
    flushMicrotasks();
    EXPECT_EQ(calls, 0);
    source.setValue(4);
    flushMicrotasks();
    EXPECT_EQ(parity->value(), 0);
    EXPECT_EQ(calls, 1);
    // The transformer is itself a listener of the source, and disposing it takes that registration
    // away.
    parity->dispose();
    EXPECT_EQ(source.listenerCount(), 0u);
}

TEST(ObservableSet, AddAndRemoveNotifyOnlyOnChange)
{
    ObservableSet<int> set;
    int calls = 0;
    set.addListener(VoidCallback([&] { ++calls; }));
    EXPECT_TRUE(set.add(1));
    EXPECT_TRUE(set.add(2));
    flushMicrotasks();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(set.add(1));
    EXPECT_FALSE(set.remove(9));
    flushMicrotasks();
    EXPECT_EQ(calls, 1);
    // Adding 0 last tells insertion order from sorted order. The content is readable before the
    // flush, and this add shares one delivery with the clear() below, so calls goes from 1 to 2.
    set.add(0);
    EXPECT_EQ(set.toSet(), (std::vector<int>{1, 2, 0})) << "insertion order";
    set.clear();
    flushMicrotasks();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(set.isEmpty());
}

TEST(ObservableValue, EveryEventReachesEveryListenerInOrder)
{
    // Unlike an Observable, events are not merged: "one" and "two" both arrive although they were
    // added before one flush.
    ObservableValue<std::string> events;
    std::vector<std::string> a, b;
    events.addListenerValue(Callback<void(const std::string&)>([&](const std::string& e) {
        a.push_back(e);
        // An event added from inside a listener goes behind those already waiting, so "three"
        // follows "two" for both listeners.
        if (e == "one")
            events.addValue("three");
    }));
    events.addListenerValue(Callback<void(const std::string&)>([&](const std::string& e) { b.push_back(e); }));
    events.addValue("one");
    events.addValue("two");
    flushMicrotasks();
    EXPECT_EQ(a, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(b, (std::vector<std::string>{"one", "two", "three"}));
}

} // namespace
} // namespace vandrel
