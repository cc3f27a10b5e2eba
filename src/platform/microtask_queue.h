#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>

namespace vandrel {

// Immediate tasks of a thread: they run after the current synchronous work and before the next
// timer, input or paint event, first in, first out. Observable deliveries use them, which is why a
// burst of changes turns into one delivery. The UI application drains the queue whenever the
// outermost event dispatch returns; one posted wake-up event covers nested loops and code that runs
// outside any dispatch.
class MicrotaskQueue {
public:
    using Task = std::function<void()>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // The queue of the calling thread.
    static MicrotaskQueue& current();

    void schedule(Task task);
    // call(context) unless `alive` has expired by then: an observable's delivery, queued without
    // allocating.
    void schedule(void (*call)(void*), void* context, std::weak_ptr<const void> alive);
    // Runs tasks until the queue is empty, including tasks that running tasks add.
    void drain();
    std::size_t size() const { return tasks_.size(); }

    // Receives what a task throws; the queue goes on with the next task. The default writes a
    // warning, since nothing a task throws may escape into the event loop.
    void setErrorHandler(ErrorHandler handler);
    void reportError(std::exception_ptr error) const;

private:
    MicrotaskQueue() = default;
    void postWakeUp();

    struct Queued {
        Task task;
        void (*call)(void*) = nullptr;
        void* context = nullptr;
        std::weak_ptr<const void> alive;
    };
    void enqueue(Queued queued);

    std::deque<Queued> tasks_;
    ErrorHandler errorHandler_;
    bool wakeUpPosted_ = false;
    bool draining_ = false;
    friend class MicrotaskWaker;
};

inline void scheduleMicrotask(MicrotaskQueue::Task task)
{
    MicrotaskQueue::current().schedule(std::move(task));
}

// Tests and synchronous callers drain explicitly.
inline void flushMicrotasks()
{
    MicrotaskQueue::current().drain();
}

} // namespace vandrel
