#include "core/async/async.h"
#include "platform/microtask_queue.h"
#include "support/sanitizers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vandrel {
namespace {

// Holds pool work until the test lets it go.
class Gate {
public:
    void wait() const { opened_.wait(); }
    void open() { promise_.set_value(); }

private:
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
};

// Lets every pool job end and every reply they posted arrive.
void finishPoolWork()
{
    waitForPoolWork();
    test::settle();
    flushMicrotasks();
}

// Whether the program's end, run on a thread of its own, has returned within the tests' patience.
bool endsInTime(const std::future<void>& ending)
{
    return ending.wait_for(std::chrono::milliseconds(test::scaledMs(test::kPatienceMs))) == std::future_status::ready;
}

// A waiter that records how its wait ended; `frame` lives exactly as long as the coroutine frame.
QCoro::Task<void> awaitReply(ThreadReply<int> reply, std::shared_ptr<std::string> outcome, std::shared_ptr<int> frame)
{
    (void)frame;
    try {
        const int value = co_await reply;
        *outcome = "value " + std::to_string(value);
    } catch (const ReplyDroppedExcept&) {
        *outcome = "dropped";
    } catch (...) {
        *outcome = "failed";
    }
}

TEST(AsyncKit, PoolWorkAnswersOnTheOwnersThreadWithItsValueOrError)
{
    ReplyChannelOwner owner;
    const QThread* uiThread = QThread::currentThread();
    const QThread* answeredOn = nullptr;
    ThreadReply<int> reply = runInPool<int>(owner.channel(), [] { return 42; });
    reply.onDone([&](const ThreadReply<int>&) { answeredOn = QThread::currentThread(); });
    ASSERT_TRUE(test::waitFor([&] { return reply.isDone(); }));
    EXPECT_EQ(reply.value(), 42);
    EXPECT_EQ(answeredOn, uiThread);

    ThreadReply<void> failed = runInPool<void>(owner.channel(), [] { throw std::runtime_error("disk full"); });
    ASSERT_TRUE(test::waitFor([&] { return failed.isDone(); }));
    EXPECT_TRUE(failed.isFailed());
    EXPECT_FALSE(failed.isDropped());
}

// The owner closes while the work still runs: the waiting coroutine resumes with a failure, and its
// frame (with whatever it holds, a save action's images for one) is released.
TEST(AsyncKit, ADroppedReplyResumesItsWaiterWithAFailure)
{
    auto owner = std::make_unique<ReplyChannelOwner>();
    Gate gate;
    ThreadReply<int> reply = runInPool<int>(owner->channel(), [&gate] {
        gate.wait();
        return 1;
    });
    auto outcome = std::make_shared<std::string>();
    auto frame = std::make_shared<int>(0);
    std::weak_ptr<int> frameAlive = frame;
    runUnawaited(awaitReply(reply, outcome, std::move(frame)), "wait");
    EXPECT_TRUE(outcome->empty());

    owner.reset();
    EXPECT_TRUE(outcome->empty()) << "never resumed inside the owner's destructor";
    flushMicrotasks();
    EXPECT_EQ(*outcome, "dropped");
    reply = ThreadReply<int>();
    EXPECT_TRUE(frameAlive.expired()) << "the coroutine ran to its end";

    gate.open();
    finishPoolWork();
    EXPECT_EQ(*outcome, "dropped") << "the late reply is dropped";

    // A reply asked of a channel that is already closed is dropped at once.
    ReplyChannelOwner closed;
    closed.channel()->close();
    ThreadReply<int> late = runInPool<int>(closed.channel(), [] { return 2; });
    runUnawaited(awaitReply(late, outcome, nullptr), "wait");
    flushMicrotasks();
    EXPECT_EQ(*outcome, "dropped");
    finishPoolWork();
}

TEST(AsyncKit, ACallbackOfAClosedOwnerNeverRuns)
{
    for (const bool replyQueued : {false, true}) {
        SCOPED_TRACE(replyQueued ? "reply already queued" : "work still running");
        auto owner = std::make_unique<ReplyChannelOwner>();
        Gate gate;
        bool ran = false;
        ThreadReply<int> reply = runInPool<int>(owner->channel(), [&gate] {
            gate.wait();
            return 3;
        });
        reply.onDone([&ran](const ThreadReply<int>&) { ran = true; });
        if (replyQueued) {
            gate.open();
            waitForPoolWork(); // posted, not delivered: no events yet
        }
        owner.reset();
        if (!replyQueued)
            gate.open();
        finishPoolWork();
        EXPECT_FALSE(ran);
        EXPECT_TRUE(reply.isDropped());
    }
}

// Qt's image code (smooth scaling, conversions of large images) splits its work over Qt's global
// pool and waits for it on the window's thread: while the program's own work fills every thread it
// has, with more queued behind, Qt's pool still takes a job at once.
TEST(AsyncKit, PoolWorkLeavesQtsGlobalPoolToQt)
{
#ifdef VANDREL_TEST_TSAN
    // As a full pool's threads all go idle at once, QThreadPool books them in lists it guards with
    // QMutex, a futex ThreadSanitizer does not see: it reports Qt's own bookkeeping as a race.
    GTEST_SKIP() << "QThreadPool's futex locking is invisible to ThreadSanitizer";
#endif
    ReplyChannelOwner owner;
    Gate gate;
    std::atomic<int> started{0};
    const int jobs = 4 * std::max(QThread::idealThreadCount(), QThreadPool::globalInstance()->maxThreadCount());
    for (int i = 0; i < jobs; ++i)
        runInPool<void>(owner.channel(), [&gate, &started] {
            ++started;
            gate.wait();
        });
    const bool busy = test::waitFor([&] { return started.load() > 0; });

    std::promise<void> ran;
    QThreadPool::globalInstance()->start([&ran] { ran.set_value(); });
    const bool answered = ran.get_future().wait_for(std::chrono::milliseconds(test::scaledMs(test::kPatienceMs))) ==
                          std::future_status::ready;
    gate.open();
    finishPoolWork();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(busy);
    EXPECT_TRUE(answered) << "Qt's pool waited behind the program's work";
    EXPECT_EQ(started.load(), jobs);
}

// The program's end waits for the work it must (a store) and only stops the work it may drop (a
// read nobody wants any more), which may be inside a step that cannot stop: it is left running and
// hands nothing back.
TEST(AsyncKit, TheEndWaitsForWorkItMustAndLeavesWorkItMayDropRunning)
{
    ReplyChannelOwner owner;
    Gate storing, parsing;
    std::atomic<int> started{0}, stored{0};
    std::promise<std::stop_token> readStarted;
    ThreadReply<int> store = runInPool<int>(owner.channel(), [&] {
        ++started;
        storing.wait();
        ++stored;
        return 1;
    });
    ThreadReply<int> read = runInPool<int, AtTheEnd::dropped>(owner.channel(), [&](std::stop_token stop) {
        ++started;
        readStarted.set_value(stop);
        parsing.wait();
        return 2;
    });
    const std::stop_token readStop = readStarted.get_future().get();
    ASSERT_TRUE(test::waitFor([&] { return started.load() == 2; }));

    std::future<void> ending = std::async(std::launch::async, endPoolWork);
    const bool toldToStop = test::waitFor([&] { return readStop.stop_requested(); });
    const int storedBeforeItsGate = stored.load();
    storing.open();
    const bool returned = endsInTime(ending);
    const int storedWhenTheEndReturned = stored.load();
    parsing.open();
    ending.wait();
    finishPoolWork();

    EXPECT_TRUE(toldToStop) << "the end tells the work it may drop to stop";
    EXPECT_EQ(storedBeforeItsGate, 0);
    EXPECT_TRUE(returned) << "the end waited for work it may drop";
    EXPECT_EQ(storedWhenTheEndReturned, 1) << "the end waits for the store";
    ASSERT_TRUE(store.isDone());
    EXPECT_EQ(store.value(), 1);
    EXPECT_FALSE(read.isDone()) << "stopped work hands nothing back";
}

// Work the end may drop that is still queued behind a full pool then never starts.
TEST(AsyncKit, WorkTheEndDropsWhileItIsQueuedNeverStarts)
{
#ifdef VANDREL_TEST_TSAN
    // As a full pool's threads all go idle at once, QThreadPool books them in lists it guards with
    // QMutex, a futex ThreadSanitizer does not see: it reports Qt's own bookkeeping as a race.
    GTEST_SKIP() << "QThreadPool's futex locking is invisible to ThreadSanitizer";
#endif
    ReplyChannelOwner owner;
    Gate parsing;
    std::atomic<int> ran{0};
    const int threads = QThread::idealThreadCount();
    for (int i = 0; i <= threads; ++i)
        runInPool<void, AtTheEnd::dropped>(owner.channel(), [&](std::stop_token) {
            ++ran;
            parsing.wait();
        });
    ASSERT_TRUE(test::waitFor([&] { return ran.load() == threads; }));
    std::future<void> ending = std::async(std::launch::async, endPoolWork);
    const bool returned = endsInTime(ending);
    parsing.open();
    ending.wait();
    finishPoolWork();
    EXPECT_TRUE(returned) << "the end waited for work it may drop";
    EXPECT_EQ(ran.load(), threads);
}

// Work that takes a stop token learns that its owner has gone (what it answers then is dropped),
// and only then.
TEST(AsyncKit, WorkTakingAStopTokenIsToldWhenItsOwnerCloses)
{
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "the owner closes" : "the owner waits");
        auto owner = std::make_unique<ReplyChannelOwner>();
        Gate gate;
        std::atomic<bool> stopped{false};
        ThreadReply<int> reply = runInPool<int>(owner->channel(), [&gate, &stopped](std::stop_token stop) {
            gate.wait();
            stopped = stop.stop_requested();
            return 5;
        });
        if (closes)
            owner.reset();
        gate.open();
        finishPoolWork();
        EXPECT_EQ(stopped.load(), closes);
        EXPECT_EQ(reply.isDropped(), closes);
        if (!closes) {
            ASSERT_TRUE(reply.isDone());
            EXPECT_EQ(reply.value(), 5);
        }
    }
}

TEST(AsyncKit, ADropReachesForwardedRepliesAndFutures)
{
    ThreadReply<void> source;
    ThreadReply<void> target;
    source.forwardTo(target);
    source.drop();
    flushMicrotasks();
    EXPECT_TRUE(target.isDropped());

    ThreadReply<void> failing;
    ThreadReply<void> follower;
    failing.forwardTo(follower);
    failing.fail(std::make_exception_ptr(std::runtime_error("no")));
    EXPECT_TRUE(follower.isFailed());
    EXPECT_FALSE(follower.isDropped());

    ThreadReply<int> pending;
    ResultFuture<int> future = asResultFuture(pending);
    pending.drop();
    flushMicrotasks();
    ASSERT_TRUE(future.isCompleted());
    ASSERT_TRUE(future.result()->isError());
    EXPECT_EQ(future.result()->except().code(), "ReplyDroppedExcept");
}

// Work done a slice per turn of the owner's event loop: events posted meanwhile run between the
// slices, a failing slice fails the reply, and a closed owner runs no further slice.
TEST(AsyncKit, SlicedWorkLeavesTheLoopItsTurnsAndEndsWithItsOwner)
{
    struct Case {
        const char* name;
        int slices;
        bool fails;
        bool ownerCloses;
    };
    const Case cases[] = {
        {"done", 5, false, false},
        {"a slice throws", 3, true, false},
        {"the owner closes", 1000000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<ReplyChannelOwner>();
        // What the posted events belong to: gone with the case, they are dropped unrun.
        QObject events;
        int ran = 0;
        int answered = 0;
        std::vector<int> answeredAt;
        ThreadReply<void> reply = runInSlices(owner->channel(), [&] {
            ++ran;
            // An event posted by each slice runs before the next slice.
            QMetaObject::invokeMethod(&events, [&] { answeredAt.push_back(++answered == ran); }, Qt::QueuedConnection);
            if (c.fails && ran == c.slices)
                throw std::runtime_error("broken");
            return ran == c.slices;
        });
        EXPECT_EQ(ran, 0) << "nothing runs inside the call";
        if (c.ownerCloses) {
            ASSERT_TRUE(test::waitFor([&] { return ran >= 3; }));
            owner.reset();
            const int stopped = ran;
            test::settle();
            EXPECT_EQ(ran, stopped);
            EXPECT_TRUE(reply.isDropped());
            continue;
        }
        ASSERT_TRUE(test::waitFor([&] { return reply.isDone(); }));
        EXPECT_EQ(ran, c.slices);
        EXPECT_EQ(reply.isFailed(), c.fails);
        test::settle();
        EXPECT_EQ(answeredAt, std::vector<int>(static_cast<std::size_t>(c.slices), 1));
    }
}

// Several loops at once (images encoded side by side) share the cores: each index runs once, and
// together they never run more helper threads than one fewer than the cores.
TEST(ParallelFor, LoopsAtTheSameTimeRunEachIndexOnceAndShareTheCores)
{
    constexpr int kLoops = 4;
    constexpr int kCount = 2000;
    std::vector<std::vector<std::atomic<int>>> runs(kLoops);
    for (auto& loop : runs)
        loop = std::vector<std::atomic<int>>(kCount);
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;
    const auto work = [&](int loop, int i) {
        const int now = ++running;
        for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
        }
        {
            const std::lock_guard lock(threadsMutex);
            threads.insert(std::this_thread::get_id());
        }
        ++runs[static_cast<std::size_t>(loop)][static_cast<std::size_t>(i)];
        // Long enough for the others to overlap it.
        volatile double sink = 0;
        for (int k = 0; k < 20000; ++k)
            sink = sink + k * 0.5;
        --running;
    };
    std::vector<std::thread> callers;
    for (int loop = 0; loop < kLoops; ++loop)
        callers.emplace_back([&work, loop] { parallelFor(kCount, 8, [&work, loop](int i) { work(loop, i); }); });
    for (std::thread& caller : callers)
        caller.join();

    for (const auto& loop : runs)
        for (const std::atomic<int>& count : loop)
            ASSERT_EQ(count, 1);
    const int cores = std::max(1, QThread::idealThreadCount());
    EXPECT_LE(mostAtOnce, cores - 1 + kLoops);
    if (cores > 1)
        EXPECT_GT(threads.size(), static_cast<std::size_t>(kLoops)) << "helpers worked beside the callers";
}

// While the other loops hold every helper, a loop runs on its caller alone and ends without waiting
// for them; the held loop ends once its work is let go.
TEST(ParallelFor, ALoopThatFindsNoHelperFreeRunsOnItsCaller)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    Gate gate;
    std::atomic<int> held{0};
    std::thread holder([&] {
        parallelFor(cores, cores, [&](int) {
            ++held;
            gate.wait();
        });
    });
    while (held < cores)
        std::this_thread::yield(); // the holder's caller and every helper are inside its work

    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> ran(10, 0);
    bool elsewhere = false;
    parallelFor(10, 4, [&](int i) {
        ++ran[static_cast<std::size_t>(i)];
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    EXPECT_EQ(ran, std::vector<int>(10, 1));
    EXPECT_FALSE(elsewhere);
    gate.open();
    holder.join();
}

TEST(WorkerThread, RunsItsQueueInTheChosenOrderAndSurvivesAFailingJob)
{
    for (const auto order : {WorkerThread::Order::oldestFirst, WorkerThread::Order::newestFirst}) {
        WorkerThread worker("test", order);
        std::mutex mutex;
        std::vector<int> ran;
        Gate gate;
        Gate holding;
        // Holds the queue until all are in; taken before the others are posted, whatever the order.
        worker.post([&gate, &holding] {
            holding.open();
            gate.wait();
        });
        holding.wait();
        for (int i = 1; i <= 3; ++i)
            worker.post([&, i] {
                std::lock_guard lock(mutex);
                ran.push_back(i);
            });
        worker.post([] { throw std::runtime_error("a failing job"); });
        worker.post([&] {
            std::lock_guard lock(mutex);
            ran.push_back(4);
        });
        gate.open();
        worker.drain();
        if (order == WorkerThread::Order::oldestFirst)
            EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
        else
            EXPECT_EQ(ran, (std::vector<int>{4, 3, 2, 1}));
    }
}

TEST(WorkerThread, EndingRunsWhatIsQueuedUnlessAskedToDropIt)
{
    for (const auto atEnd : {WorkerThread::AtEnd::runQueued, WorkerThread::AtEnd::dropQueued}) {
        SCOPED_TRACE(atEnd == WorkerThread::AtEnd::runQueued ? "run queued" : "drop queued");
        std::atomic<int> ran = 0;
        Gate gate;
        {
            WorkerThread worker("test", WorkerThread::Order::oldestFirst, atEnd);
            Gate running;
            worker.post([&] {
                running.open();
                gate.wait();
                ++ran;
            });
            running.wait();
            // Dropped jobs release their captures at once: the last one lets the running job end.
            std::shared_ptr<int> opener(new int(0), [&gate, atEnd](int* p) {
                delete p;
                if (atEnd == WorkerThread::AtEnd::dropQueued)
                    gate.open();
            });
            for (int i = 0; i < 4; ++i)
                worker.post([&ran, opener] { ++ran; });
            opener.reset();
            if (atEnd == WorkerThread::AtEnd::runQueued)
                gate.open();
        }
        EXPECT_EQ(ran, atEnd == WorkerThread::AtEnd::runQueued ? 5 : 1);
    }
}

} // namespace
} // namespace vandrel
