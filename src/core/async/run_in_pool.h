#pragma once

#include "core/async/reply_channel.h"
#include "core/async/thread_reply.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace vandrel {

// The owner's side of one piece of work done on another thread. Made on the owner's thread, it
// watches the owner's channel, so the reply is dropped if the channel closes first; deliver, on the
// other thread, runs the work and hands its value or its error back through the channel. Copies
// share one reply.
template <class T>
class ReplySender {
    using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

public:
    explicit ReplySender(std::shared_ptr<ReplyChannel> channel) : channel_(std::move(channel))
    {
        ThreadReply<T> reply = reply_;
        ticket_ = channel_->watch([reply, stop = stop_]() mutable {
            stop.request_stop();
            reply.drop();
        });
    }

    // Owner's thread.
    const ThreadReply<T>& reply() const { return reply_; }
    // Any thread: stopped once the reply is dropped (the owner closed its channel), so that work
    // nobody waits for any more can end early.
    std::stop_token stopToken() const { return stop_.get_token(); }

    // The worker thread: runs `work`; its outcome reaches the reply on the owner's thread, unless
    // the channel has closed (the reply was dropped then).
    template <class F>
    void deliver(F&& work) const
    {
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
        std::weak_ptr<ReplyChannel> channel = channel_;
        channel_->post([channel, ticket = ticket_, reply = reply_, value, error]() mutable {
            if (auto open = channel.lock())
                open->unwatch(ticket);
            if (error)
                reply.fail(error);
            else
                reply.complete(std::move(**value));
        });
    }

private:
    std::shared_ptr<ReplyChannel> channel_;
    ThreadReply<T> reply_;
    std::stop_source stop_;
    std::uint64_t ticket_ = 0;
};

namespace detail {
// Starts a job on the program's own thread pool.
void startInPool(std::function<void()> job);
} // namespace detail

// Waits until the program's pool has run every job it was given, and ends its threads. The
// application object does so as it ends (after the windows have gone); tests do before they look
// at what the jobs did.
void waitForPoolWork();

// Runs work(0) … work(count - 1), each once, on the calling thread and on up to `threads - 1`
// helper threads, and returns once all have run. The helpers of all loops together are one fewer
// than the cores: loops that run at the same time (several images encoded side by side) share the
// cores instead of each starting a thread for every core, and a loop that found no helper free takes
// on those that come free as other loops end. `work` must not throw.
void parallelFor(int count, int threads, const std::function<void(int)>& work);

// Runs `work` on a thread of the program's pool; the reply completes on the owner's thread (the
// channel's), or is dropped if the owner closes its channel first. File writes, image coding and
// folder scans go here, never onto the UI thread. Work that takes a std::stop_token is told when
// the owner has closed its channel: what it makes then is not wanted, and it may end early.
//
// The pool is the program's own, never Qt's global one: Qt's image code (smooth scaling, format
// conversions) splits its work over that pool and waits for it on the calling thread, the window's,
// so work of ours queued there would hold the window.
template <class T, class F>
ThreadReply<T> runInPool(const std::shared_ptr<ReplyChannel>& owner, F work)
{
    ReplySender<T> sender(owner);
    ThreadReply<T> reply = sender.reply();
    if constexpr (std::is_invocable_v<F&, std::stop_token>)
        detail::startInPool([sender, work = std::move(work)]() mutable {
            sender.deliver([&work, stop = sender.stopToken()] { return work(stop); });
        });
    else
        detail::startInPool([sender, work = std::move(work)]() mutable { sender.deliver(work); });
    return reply;
}

} // namespace vandrel
