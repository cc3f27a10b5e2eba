#pragma once

#include "core/result.h"

#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vandrel {

// The way back to one owner (a window's object) on the owner's thread. Work done on another thread
// posts its reply here as a queued task; once the owner has closed the channel, replies are dropped.
class ReplyChannel {
public:
    // Made on the owner's thread; replies run there.
    static std::shared_ptr<ReplyChannel> create();
    ~ReplyChannel();

    ReplyChannel(const ReplyChannel&) = delete;
    ReplyChannel& operator=(const ReplyChannel&) = delete;

    // Any thread. False when the owner has closed the channel (the task is dropped).
    bool post(std::function<void()> task);
    // Owner's thread: drops the replies still queued and every later one.
    void close();
    bool isOpen() const;

private:
    ReplyChannel();

    mutable std::mutex mutex_;
    QObject* target_;
};

// Closes its channel when it ends, so replies for an owner that is gone are never run.
class ReplyChannelOwner {
public:
    ReplyChannelOwner() : channel_(ReplyChannel::create()) {}
    ~ReplyChannelOwner() { channel_->close(); }
    ReplyChannelOwner(const ReplyChannelOwner&) = delete;
    ReplyChannelOwner& operator=(const ReplyChannelOwner&) = delete;

    const std::shared_ptr<ReplyChannel>& channel() const { return channel_; }

private:
    std::shared_ptr<ReplyChannel> channel_;
};

// The pending value of work done on another thread, completed on the owner's thread. It can be
// awaited by any number of coroutines and has callbacks; copies share one state. Awaiting a failed
// reply rethrows its error.
template <class T>
class ThreadReply {
    using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        std::vector<std::function<void(const ThreadReply&)>> callbacks;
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
    const std::exception_ptr& error() const { return state_->error; }
    // The value of a reply that completed well.
    const Stored& value() const { return *state_->value; }

    void complete(Stored value)
    {
        if (state_->done())
            return;
        state_->value.emplace(std::move(value));
        wake();
    }
    void fail(std::exception_ptr error)
    {
        if (state_->done())
            return;
        state_->error = std::move(error);
        wake();
    }

    // Runs once the reply is done (at once when it already is), given the done reply. A reply that
    // is dropped never calls it; the callback then simply ends with the reply.
    void onDone(std::function<void(const ThreadReply& done)> callback) const
    {
        if (state_->done())
            callback(*this);
        else
            state_->callbacks.push_back(std::move(callback));
    }

    // Completes `target` the way this reply completes (replies without a value).
    void forwardTo(ThreadReply target) const
        requires std::is_void_v<T>
    {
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
    void wake()
    {
        // A copy keeps the state alive while resumed coroutines drop theirs.
        const ThreadReply self = *this;
        auto waiters = std::move(state_->waiters);
        auto callbacks = std::move(state_->callbacks);
        for (auto& callback : callbacks)
            callback(self);
        for (auto handle : waiters)
            handle.resume();
    }

    std::shared_ptr<State> state_;
};

// Runs `work` on the calling (worker) thread and hands its value or its error to `reply` on the
// channel's thread. False when the channel has closed: the outcome is dropped.
template <class T, class F>
bool deliverWork(const std::shared_ptr<ReplyChannel>& channel, ThreadReply<T> reply, F&& work)
{
    using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;
    auto value = std::make_shared<std::optional<Stored>>();
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            work();
            value->emplace();
        } else {
            value->emplace(work());
        }
    } catch (...) {
        error = std::current_exception();
    }
    return channel->post([reply, value, error]() mutable {
        if (error)
            reply.fail(error);
        else
            reply.complete(std::move(**value));
    });
}

// Runs `work` on a thread of the shared pool and completes the reply on the channel's thread. File
// writes and image coding go here, never onto the UI thread.
void startInPool(std::function<void()> job);

template <class T, class F>
ThreadReply<T> runInBackground(const std::shared_ptr<ReplyChannel>& channel, F work)
{
    ThreadReply<T> reply;
    startInPool([channel, reply, work = std::move(work)]() mutable { deliverWork<T>(channel, reply, work); });
    return reply;
}

} // namespace vandrel
