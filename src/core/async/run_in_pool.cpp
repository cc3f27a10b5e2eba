#include "core/async/run_in_pool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vandrel {

namespace {

// The program's own pool, as many threads as cores. Never destroyed: the application object waits
// for its work as it ends, and the threads left idle then end with the process.
QThreadPool& workPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("vandrel-work"));
        qAddPostRoutine(&waitForPoolWork);
        return made;
    }();
    return *pool;
}

} // namespace

namespace detail {

void startInPool(std::function<void()> job)
{
    workPool().start(std::move(job));
}

} // namespace detail

void waitForPoolWork()
{
    workPool().waitForDone();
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
