/*
 * Runs a step repeatedly as tasks on the owner's channel: each slice posts the next or settles the
 * reply, so at most one is queued per run. The queued task carries the shared run state from slice
 * to slice. Closing the channel drops both the reply and the queued slice, which ends the chain.
 */
#include "core/async/run_in_slices.h"

#include <exception>
#include <utility>

namespace vandrel {

namespace {

struct SlicedRun {
    std::function<bool()> step;
    ThreadReply<void> reply;
    // Weak, because the channel's queue holds the run: a strong pointer back would form a cycle.
    std::weak_ptr<ReplyChannel> owner;
    std::uint64_t ticket = 0;
};

void finish(const std::shared_ptr<SlicedRun>& run, std::exception_ptr error)
{
    if (const std::shared_ptr<ReplyChannel> owner = run->owner.lock())
        owner->unwatch(run->ticket);
    // The work's captures go before anyone hears of the end.
    run->step = nullptr;
    if (error)
        run->reply.fail(std::move(error));
    else
        run->reply.complete(Unit{});
}

void postNext(const std::shared_ptr<SlicedRun>& run);

void runSlice(const std::shared_ptr<SlicedRun>& run)
{
    if (run->reply.isDone())
        return;
    bool done = false;
    try {
        done = run->step();
    } catch (...) {
        finish(run, std::current_exception());
        return;
    }
    if (done)
        finish(run, nullptr);
    else
        postNext(run);
}

void postNext(const std::shared_ptr<SlicedRun>& run)
{
    // A closed channel has dropped the reply already (it watches the channel).
    if (const std::shared_ptr<ReplyChannel> owner = run->owner.lock())
        owner->post([run] { runSlice(run); });
}

} // namespace

ThreadReply<void> runInSlices(const std::shared_ptr<ReplyChannel>& owner, std::function<bool()> step)
{
    auto run = std::make_shared<SlicedRun>();
    run->step = std::move(step);
    run->owner = owner;
    ThreadReply<void> reply = run->reply;
    run->ticket = owner->watch([reply]() mutable { reply.drop(); });
    // On a closed channel watch() has already dropped the reply, so no step is posted.
    if (!reply.isDropped())
        postNext(run);
    return reply;
}

} // namespace vandrel
