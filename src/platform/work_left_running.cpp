/*
 * Any thread may set one atomic flag, which makes the final step skip static destructors instead
 * of returning normally.
 */
#include "platform/work_left_running.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vandrel {

namespace {

std::atomic<bool> gWorkLeftRunning{false};

} // namespace

void noteWorkLeftRunning()
{
    gWorkLeftRunning = true;
}

int endProcess(int status)
{
    if (!gWorkLeftRunning)
        return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace vandrel
