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
    // Any thread: stopped once the reply is dropped (the owner closed its channel), or by the
    // program's end for work it does not wait for, so that work nobody waits for any more can end
    // early.
    std::stop_token stopToken() const { return stop_.get_token(); }
    std::stop_source stopSource() const { return stop_; }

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
        // Work told to stop hands nothing back: its owner has gone (the reply was dropped), or the
        // program is ending and its application object may already be gone.
        if (stop_.stop_requested())
            return;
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

// What the program's end does with a job of the pool still queued or running.
enum class AtTheEnd {
    // Waited for: stores, file writes, images encoded for the clipboard.
    waitedFor,
    // Told to stop and not waited for: work that changes nothing lasting and whose result only its
    // owner wanted (a read of a drawing). Such work takes a std::stop_token, and once it is stopped
    // touches nothing of the program's or Qt's beyond its own data and the log: it may still run
    // while the application object ends.
    dropped,
};

namespace detail {
// Starts a job on the program's own thread pool; `dropWith` stops a job the end does not wait for.
void startInPool(std::function<void()> job, AtTheEnd atTheEnd, std::stop_source dropWith);
} // namespace detail

// Waits until the program's pool has run every job it was given, and ends its threads. Tests do
// before they look at what the jobs did.
void waitForPoolWork();

// The program's end, which the application object runs as it ends (after the windows have gone):
// stops every job that may be dropped (one still queued never starts its work), and waits for every
// other job. When a dropped job is still running then (inside a step that cannot stop), its thread
// is left to the process, which the host then ends at once (endProcess).
void endPoolWork();

// Runs work(0) … work(count - 1), each once, on the calling thread and on up to `threads - 1`
// helper threads, and returns once all have run. The helpers of all loops together are one fewer
// than the cores: loops that run at the same time (several images encoded side by side) share the
// cores instead of each starting a thread for every core, and a loop that found no helper free takes
// on those that come free as other loops end. `work` must not throw.
void parallelFor(int count, int threads, const std::function<void(int)>& work);

// Runs `work` on a thread of the program's pool; the reply completes on the owner's thread (the
// channel's), or is dropped if the owner closes its channel first. File writes, image coding and
// folder scans go here, never onto the UI thread. Work that takes a std::stop_token is told when
// the owner has closed its channel: what it makes then is not wanted, and it may end early. The
// program's end waits for the work unless `atTheEnd` drops it (`runInPool<T, AtTheEnd::dropped>`).
//
// The pool is the program's own, never Qt's global one: Qt's image code (smooth scaling, format
// conversions) splits its work over that pool and waits for it on the calling thread, the window's,
// so work of ours queued there would hold the window.
template <class T, AtTheEnd atTheEnd = AtTheEnd::waitedFor, class F>
ThreadReply<T> runInPool(const std::shared_ptr<ReplyChannel>& owner, F work)
{
    // Work the end does not wait for hears that it ends.
    static_assert(atTheEnd == AtTheEnd::waitedFor || std::is_invocable_v<F&, std::stop_token>,
                  "work the program's end may drop takes a std::stop_token");
    ReplySender<T> sender(owner);
    ThreadReply<T> reply = sender.reply();
    if constexpr (std::is_invocable_v<F&, std::stop_token>)
        detail::startInPool(
            [sender, work = std::move(work)]() mutable {
                sender.deliver([&work, stop = sender.stopToken()] { return work(stop); });
            },
            atTheEnd, sender.stopSource());
    else
        detail::startInPool([sender, work = std::move(work)]() mutable { sender.deliver(work); }, atTheEnd,
                            sender.stopSource());
    return reply;
}

} // namespace vandrel
