#pragma once

#include "core/async/reply_channel.h"
#include "core/async/thread_reply.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vandrel {

// Long work on the owner's own thread (it reads what only that thread may touch), done a slice at a
// time: `step` runs once per turn of the owner's event loop, with input and painting in between,
// until it answers true. The reply completes after the last step, fails with what a step threw, or
// is dropped once the owner closes its channel (no further step runs then).
ThreadReply<void> runInSlices(const std::shared_ptr<ReplyChannel>& owner, std::function<bool()> step);

// How long one slice may take: short enough that a frame is not missed for it.
inline constexpr std::chrono::milliseconds kSliceBudget{8};

} // namespace vandrel
