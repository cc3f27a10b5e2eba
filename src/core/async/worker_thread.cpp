/*
 * Runs posted jobs one after another on a thread that lives as long as its WorkerThread. post()
 * and the destructor change the shared state under one mutex and signal wake_. serve() takes a job
 * out under that mutex, runs it with the mutex released, and signals idle_, on which drain()
 * waits.
 */
#include "core/async/worker_thread.h"

#include "core/except.h"
#include "core/logger.h"

#include <utility>

namespace vandrel {

WorkerThread::WorkerThread(std::string name, Order order, AtEnd atEnd)
    : name_(std::move(name)), order_(order), atEnd_(atEnd)
{
    // thread_ is declared last, so the mutex, queue and flags that serve() uses exist before it
    // starts.
    thread_ = std::thread([this] { serve(); });
}

WorkerThread::~WorkerThread()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (atEnd_ == AtEnd::dropQueued)
            dropped.swap(queue_);
    }
    dropped.clear(); // their captures end here, without waiting for the running job
    wake_.notify_all();
    thread_.join();
}

void WorkerThread::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerThread::drain()
{
    std::unique_lock lock(mutex_);
    // A running job has already left the queue, so busy_ must be checked too.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void WorkerThread::serve()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) // stopping, and nothing is left to run
            break;
        std::function<void()> job;
        if (order_ == Order::newestFirst) {
            job = std::move(queue_.back());
            queue_.pop_back();
        } else {
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        busy_ = true;
        // With the mutex held, a job that calls post() on this worker would deadlock.
        lock.unlock();
        try {
            job();
        } catch (...) {
            Logger::e(name_ + ": a job failed: " + describeException(std::current_exception()));
        }
        job = nullptr; // its captures end here, before the worker counts as idle
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
    idle_.notify_all();
}

} // namespace vandrel
