#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vandrel {

// One thread of its own with a queue of jobs, run one at a time. The database and the preview
// maker each keep one. A job that throws is logged and the thread goes on; a job's captures end on
// the worker thread, before the worker counts as idle. Ending the worker runs the queued jobs or
// drops them (as chosen), finishes the one running and joins the thread.
class WorkerThread {
public:
    enum class Order { oldestFirst, newestFirst };
    enum class AtEnd { runQueued, dropQueued };

    // `name` labels the log lines of jobs that failed.
    explicit WorkerThread(std::string name, Order order = Order::oldestFirst, AtEnd atEnd = AtEnd::runQueued);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Any thread.
    void post(std::function<void()> job);
    // Waits until the queue is empty and no job runs. Not from the worker thread itself.
    void drain();

    std::thread::id threadId() const { return thread_.get_id(); }

private:
    void serve();

    const std::string name_;
    const Order order_;
    const AtEnd atEnd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace vandrel
