/*
 * Runs a thread's immediate tasks from a deque held in thread-local storage, so it is used without
 * a lock. Scheduling appends an entry and, unless a wake-up is pending or a drain is running,
 * posts one event to a waker object of the same thread; that event, or a direct call, drains the
 * deque. What a task throws goes to the error handler or a warning, and the loop carries on.
 */
#include "platform/microtask_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <memory>

namespace vandrel {

namespace {

const QEvent::Type kWakeUpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::string describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

// Lives in the queue's thread and drains it when the posted wake-up event arrives.
class MicrotaskWaker : public QObject {
public:
    explicit MicrotaskWaker(MicrotaskQueue* queue) : queue_(queue) {}

    bool event(QEvent* e) override
    {
        if (e->type() != kWakeUpEvent)
            return QObject::event(e);
        queue_->wakeUpPosted_ = false;
        queue_->drain();
        return true;
    }

private:
    MicrotaskQueue* queue_;
};

namespace {
thread_local std::unique_ptr<MicrotaskWaker> tlsWaker;
}

MicrotaskQueue& MicrotaskQueue::current()
{
    thread_local MicrotaskQueue queue;
    return queue;
}

void MicrotaskQueue::schedule(Task task)
{
    enqueue(Queued{std::move(task)});
}

void MicrotaskQueue::schedule(void (*call)(void*), void* context, std::weak_ptr<const void> alive)
{
    // The null task is not called: drain takes a non-null call as the mark of this kind.
    enqueue(Queued{nullptr, call, context, std::move(alive)});
}

void MicrotaskQueue::enqueue(Queued queued)
{
    tasks_.push_back(std::move(queued));
    if (!wakeUpPosted_ && !draining_)
        postWakeUp();
}

void MicrotaskQueue::postWakeUp()
{
    // Without an application the tasks wait for an explicit drain; the flag stays false, so a
    // later schedule tries again.
    if (QCoreApplication::instance() == nullptr)
        return;
    if (!tlsWaker) {
        tlsWaker = std::make_unique<MicrotaskWaker>(this);
    }
    wakeUpPosted_ = true;
    QCoreApplication::postEvent(tlsWaker.get(), new QEvent(kWakeUpEvent), Qt::HighEventPriority);
}

void MicrotaskQueue::drain()
{
    // A running task may drain too; only the outermost call clears the flag, as its loop still
    // picks up whatever is added.
    const bool outer = !draining_;
    draining_ = true;
    while (!tasks_.empty()) {
        // Taken off before it runs, since the task may itself add to the deque or drain it.
        Queued queued = std::move(tasks_.front());
        tasks_.pop_front();
        try {
            if (queued.call) {
                if (!queued.alive.expired())
                    queued.call(queued.context);
            } else {
                queued.task();
            }
        } catch (...) {
            reportError(std::current_exception());
        }
    }
    if (outer)
        draining_ = false;
}

void MicrotaskQueue::setErrorHandler(ErrorHandler handler)
{
    errorHandler_ = std::move(handler);
}

void MicrotaskQueue::reportError(std::exception_ptr error) const
{
    if (errorHandler_) {
        try {
            errorHandler_(error);
            return;
        } catch (...) {
            // The handler itself failed; fall through to the plain warning.
        }
    }
    qWarning("Uncaught error in an immediate task: %s", describe(error).c_str());
}

} // namespace vandrel
