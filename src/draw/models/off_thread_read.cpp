/*
 * Queues work during a read and runs it later in order. A Scope publishes the read through a
 * thread-local pointer that current() returns; hold() appends pieces, and startFor() takes them
 * from the front, with started_ keeping the place between calls. Nothing here locks, so holding
 * and starting must not overlap across threads.
 */
#include "draw/models/off_thread_read.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <utility>

namespace vandrel {

namespace {

// The read held on this thread now, if any.
thread_local OffThreadRead* tlsRead = nullptr;

} // namespace

OffThreadRead::OffThreadRead(std::stop_token stop) : stop_(std::move(stop))
{
    const QCoreApplication* application = QCoreApplication::instance();
    awayFromWindows_ = application == nullptr || QThread::currentThread() != application->thread();
}

// Keeps the previous read so that nested scopes restore it as they end.
OffThreadRead::Scope::Scope(OffThreadRead& read) : outer_(std::exchange(tlsRead, &read)) {}

OffThreadRead::Scope::~Scope()
{
    tlsRead = outer_;
}

OffThreadRead* OffThreadRead::current()
{
    return tlsRead;
}

void OffThreadRead::hold(std::weak_ptr<const void> alive, std::function<void()> work,
                         std::function<bool()> shapesWrittenForm)
{
    held_.push_back({std::move(alive), std::move(work), std::move(shapesWrittenForm)});
}

bool OffThreadRead::writtenFormHeld() const
{
    for (const Held& held : held_)
        if (held.shapesWrittenForm && !held.alive.expired() && held.shapesWrittenForm())
            return true;
    return false;
}

void OffThreadRead::throwIfStopped() const
{
    if (stop_.stop_requested())
        throw ReadStopped{};
}

void OffThreadRead::start()
{
    startFor(std::chrono::nanoseconds::max());
}

bool OffThreadRead::startFor(std::chrono::nanoseconds budget)
{
    QElapsedTimer timer;
    timer.start();
    while (started_ < held_.size()) {
        // Its captures go once it has run.
        const Held one = std::exchange(held_[started_], {});
        // Advanced before the work runs, so a piece that throws is not run again by a later call.
        ++started_;
        if (!one.alive.expired())
            one.work();
        // Tested after a piece, so a budget of zero still makes progress, and finishing the last
        // piece reports true however long it took.
        if (started_ < held_.size() && std::chrono::nanoseconds(timer.nsecsElapsed()) >= budget)
            return false;
    }
    held_.clear();
    started_ = 0;
    return true;
}

} // namespace vandrel
