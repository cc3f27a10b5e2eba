#pragma once

#include "core/except.h"
#include "core/result.h"
#include "core/result_future.h"
#include "platform/microtask_queue.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vandrel {

// What a waiter receives when the owner of its reply went away first (a window closed, the object
// that would have answered ended): the reply will never come. Owners go as windows and services
// close, so it is logged at debug level; a waiter to whom the loss matters says so itself.
class ReplyDroppedExcept : public AppExcept {
public:
    ReplyDroppedExcept() : AppExcept(Routine{}, "ReplyDroppedExcept", "The owner of the reply has gone") {}
};

// The pending value of work done on another thread, completed on the owner's thread. Any number of
// coroutines can await it and it has callbacks; copies share one state; it is used on the owner's
// thread only. Awaiting a failed reply rethrows its error.
//
// A dropped reply (its owner has gone) resumes every waiting coroutine with ReplyDroppedExcept, so
// no coroutine stays suspended holding its frame; callbacks given to onDone are not called (they
// belong to the owner), and replies forwarded from it are dropped as well.
template <class T>
class ThreadReply {
    using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool dropped = false;
        std::vector<std::coroutine_handle<>> waiters;
        std::vector<std::function<void(const ThreadReply&)>> callbacks;
        std::vector<std::function<void()>> onDrop;
        bool done() const { return value.has_value() || error != nullptr; }
    };

public:
    ThreadReply() : state_(std::make_shared<State>()) {}

    static ThreadReply completed(Stored value)
    {
        ThreadReply reply;
        reply.complete(std::move(value));
        return reply;
    }
    static ThreadReply failed(std::exception_ptr error)
    {
        ThreadReply reply;
        reply.fail(std::move(error));
        return reply;
    }

    bool isDone() const { return state_->done(); }
    bool isFailed() const { return state_->error != nullptr; }
    bool isDropped() const { return state_->dropped; }
    const std::exception_ptr& error() const { return state_->error; }
    // The value of a reply that completed well.
    const Stored& value() const { return *state_->value; }

    void complete(Stored value)
    {
        if (state_->done())
            return;
        state_->value.emplace(std::move(value));
        settle();
    }
    void fail(std::exception_ptr error)
    {
        if (state_->done())
            return;
        state_->error = std::move(error);
        settle();
    }
    // The owner has gone: callbacks are discarded at once; waiters resume with ReplyDroppedExcept
    // (and drops travel down chains) as an immediate task, never inside the owner's destructor
    // that dropped the reply.
    void drop()
    {
        if (state_->done())
            return;
        state_->dropped = true;
        state_->error = std::make_exception_ptr(ReplyDroppedExcept());
        state_->callbacks.clear();
        auto onDrop = std::move(state_->onDrop);
        auto waiters = std::move(state_->waiters);
        if (onDrop.empty() && waiters.empty())
            return;
        // The task's copy keeps the state alive while resumed coroutines drop theirs.
        scheduleMicrotask([self = *this, onDrop = std::move(onDrop), waiters = std::move(waiters)] {
            for (auto& forward : onDrop)
                forward();
            for (auto handle : waiters)
                handle.resume();
        });
    }

    // Runs once the reply is done (at once when it already is), given the done reply; never for a
    // dropped reply.
    void onDone(std::function<void(const ThreadReply& done)> callback) const
    {
        if (state_->dropped)
            return;
        if (state_->done())
            callback(*this);
        else
            state_->callbacks.push_back(std::move(callback));
    }

    // Runs if the reply is dropped (at once when it already was). For handing the drop on to what
    // waits further down a chain (a forwarded reply, a future); never a callback of the owner.
    void onDropped(std::function<void()> forward) const
    {
        if (state_->dropped)
            forward();
        else if (!state_->done())
            state_->onDrop.push_back(std::move(forward));
    }

    // Completes, fails or drops `target` the way this reply ends (replies without a value).
    void forwardTo(ThreadReply<void> target) const
        requires std::is_void_v<T>
    {
        onDropped([target]() mutable { target.drop(); });
        onDone([target](const ThreadReply& done) mutable {
            if (done.isFailed())
                target.fail(done.error());
            else
                target.complete(Unit{});
        });
    }

    bool await_ready() const noexcept { return state_->done(); }
    void await_suspend(std::coroutine_handle<> handle) const { state_->waiters.push_back(handle); }
    T await_resume() const
    {
        if (state_->error)
            std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>)
            return *state_->value;
    }

private:
    void settle()
    {
        // A copy keeps the state alive while resumed coroutines drop theirs.
        const ThreadReply self = *this;
        state_->onDrop.clear();
        auto waiters = std::move(state_->waiters);
        auto callbacks = std::move(state_->callbacks);
        for (auto& callback : callbacks)
            callback(self);
        for (auto handle : waiters)
            handle.resume();
    }

    std::shared_ptr<State> state_;
};

// The reply as the waiter of an action: its value, its error, or ReplyDroppedExcept once dropped.
template <class T>
    requires(!std::is_void_v<T>)
ResultFuture<T> asResultFuture(const ThreadReply<T>& reply)
{
    auto completer = std::make_shared<ResultCompleter<T>>();
    ResultFuture<T> future(completer);
    reply.onDropped([completer] { completer->complete(Result<T>::error(ReplyDroppedExcept())); });
    reply.onDone([completer](const ThreadReply<T>& done) {
        completer->complete(done.isFailed() ? Result<T>::error(done.error()) : Result<T>::success(done.value()));
    });
    return future;
}

} // namespace vandrel
