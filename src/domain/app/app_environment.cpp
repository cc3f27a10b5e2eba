/*
 * Wraps the optional hooks of the environment, so callers need not test for them, and recognises
 * one exception type behind an exception pointer.
 */
#include "domain/app/app_environment.h"

#include "core/except.h"

namespace vandrel {

bool StartPageNotKeptExcept::isOne(const std::exception_ptr& error)
{
    if (!error)
        return false;
    // An exception pointer does not show its type, so the error is thrown again and sorted by the
    // handlers.
    try {
        std::rethrow_exception(error);
    } catch (const StartPageNotKeptExcept&) {
        return true;
    } catch (...) {
        return false;
    }
}

void AppEnvironment::ensureWindowOpen() const
{
    // A weak pointer that was never set also reports expired; the flag tells that case from a
    // window that has ended.
    if (hasWindowAlive && windowAlive.expired())
        throw AppExcept::expected("WindowClosedExcept", "The window closed before its set-up ended");
}

void AppEnvironment::workEnded(const char* step) const
{
    if (returnFreedMemory)
        returnFreedMemory();
    if (markStartup)
        markStartup(step);
}

void AppEnvironment::captureBegins() const
{
    if (takeBackFreedMemory)
        takeBackFreedMemory();
}

} // namespace vandrel
