/*
 * Wraps a task in a coroutine that awaits it and logs what it throws.
 */
#include "core/async/run_unawaited.h"

#include "core/except.h"
#include "core/logger.h"

namespace vandrel {

namespace {

// Taken by value, so the frame keeps both while suspended.
QCoro::Task<void> logFailure(QCoro::Task<void> task, std::string what)
{
    try {
        co_await task;
    } catch (...) {
        Logger("Async").warning(what + " failed: " + describeException(std::current_exception()));
    }
}

} // namespace

void runUnawaited(QCoro::Task<void> task, std::string what)
{
    logFailure(std::move(task), std::move(what));
}

} // namespace vandrel
