#pragma once

#include "platform/microtask_queue.h"

#include <exception>
#include <utility>

namespace vandrel {

// Runs work called from an event handler: nothing may throw into the event loop, so a failure is
// reported (like a failing immediate task) and the view keeps what it had.
template <class F>
void reportFailures(F&& work) noexcept
{
    try {
        std::forward<F>(work)();
    } catch (...) {
        MicrotaskQueue::current().reportError(std::current_exception());
    }
}

} // namespace vandrel
