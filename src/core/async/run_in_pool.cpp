#include "core/async/run_in_pool.h"

#include "core/logger.h"
#include "platform/work_left_running.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vandrel {

namespace {

// The program's own pool, as many threads as cores. Never destroyed: the application object ends
// its work as it ends (endPoolWork), and the threads left then end with the process.
QThreadPool& workPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("vandrel-work"));
        qAddPostRoutine(&endPoolWork);
        return made;
    }();
    return *pool;
}

// The jobs given to the pool that have not ended yet, for the end to wait for or stop.
struct PoolBook {
    struct Dropped {
        std::stop_source stop;
        // Stopped by the program's end: a job that had not started by then does not run its work.
        bool byTheEnd = false;
    };

    std::mutex mutex;
    std::condition_variable ended;
    std::size_t waitedFor = 0;
    std::uint64_t nextDropped = 0;
    std::map<std::uint64_t, Dropped> dropped;
};

// Never destroyed: a job the end left running books its end whenever it ends.
PoolBook& poolBook()
{
    static PoolBook* const book = new PoolBook;
    return *book;
}

// Stops the jobs that may be dropped, which from then on do not start their work.
void stopDroppedWork(PoolBook& book)
{
    std::vector<std::stop_source> stops;
    {
        const std::lock_guard lock(book.mutex);
        for (auto& [id, job] : book.dropped)
            if (!std::exchange(job.byTheEnd, true))
                stops.push_back(job.stop);
    }
    // Outside the lock: a stop runs the callbacks registered on it.
    for (std::stop_source& stop : stops)
        stop.request_stop();
}

} // namespace

namespace detail {

void startInPool(std::function<void()> job, AtTheEnd atTheEnd, std::stop_source dropWith)
{
    PoolBook& book = poolBook();
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(book.mutex);
        if (atTheEnd == AtTheEnd::dropped) {
            id = book.nextDropped++;
            book.dropped.emplace(id, PoolBook::Dropped{std::move(dropWith)});
        } else {
            ++book.waitedFor;
        }
    }
    workPool().start([job = std::move(job), atTheEnd, id, &book]() mutable {
        bool runs = true;
        if (atTheEnd == AtTheEnd::dropped) {
            const std::lock_guard lock(book.mutex);
            runs = !book.dropped.at(id).byTheEnd;
        }
        if (runs)
            job();
        // Its captures go before the end learns that it has ended.
        job = nullptr;
        const std::lock_guard lock(book.mutex);
        if (atTheEnd == AtTheEnd::dropped)
            book.dropped.erase(id);
        else
            --book.waitedFor;
        book.ended.notify_all();
    });
}

} // namespace detail

void waitForPoolWork()
{
    workPool().waitForDone();
}

void endPoolWork()
{
    PoolBook& book = poolBook();
    stopDroppedWork(book);
    {
        std::unique_lock lock(book.mutex);
        book.ended.wait(lock, [&book] { return book.waitedFor == 0; });
    }
    // And those that the work waited for started meanwhile.
    stopDroppedWork(book);
    std::size_t leftRunning = 0;
    {
        const std::lock_guard lock(book.mutex);
        leftRunning = book.dropped.size();
    }
    if (leftRunning == 0) {
        // Ends the threads.
        workPool().waitForDone();
        return;
    }
    const std::string jobs = leftRunning == 1 ? "a job" : std::to_string(leftRunning) + " jobs";
    Logger("Async").info("The program ends without waiting for " + jobs + " told to stop: nobody wants what " +
                         (leftRunning == 1 ? "it makes" : "they make"));
    noteWorkLeftRunning();
}

namespace {

// The helper threads all parallel loops may run together: one fewer than the cores, since each
// loop's caller works too.
std::atomic<int>& spareHelpers()
{
    static std::atomic<int> spare{std::max(1, QThread::idealThreadCount()) - 1};
    return spare;
}

bool takeHelper()
{
    std::atomic<int>& spare = spareHelpers();
    for (int left = spare.load(); left > 0;)
        if (spare.compare_exchange_weak(left, left - 1))
            return true;
    return false;
}

} // namespace

void parallelFor(int count, int threads, const std::function<void(int)>& work)
{
    std::atomic<int> next{0};
    const auto serve = [&next, count, &work] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    const int wanted = std::min(threads, count) - 1;
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<std::size_t>(std::max(0, wanted)));
    // Before each index of its own, the caller takes on the helpers that have come free meanwhile
    // (another loop has ended): a loop that started alone speeds up as the others end.
    for (int i = next++; i < count; i = next++) {
        while (static_cast<int>(helpers.size()) < wanted && next < count && takeHelper())
            helpers.emplace_back([&serve] {
                serve();
                ++spareHelpers();
            });
        work(i);
    }
    helpers.clear(); // joins
}

} // namespace vandrel
