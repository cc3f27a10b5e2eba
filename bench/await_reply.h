#pragma once

// Waiting for a reply from another thread in a benchmark's set-up, where nothing else runs.
#include "core/async/thread_reply.h"

#include <QCoreApplication>

#include <exception>
#include <type_traits>

namespace vandrel::bench {

// Runs the event loop until the reply comes; its value, or its failure thrown.
template <class T>
T await(ThreadReply<T> reply)
{
    while (!reply.isDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (reply.isFailed())
        std::rethrow_exception(reply.error());
    if constexpr (!std::is_void_v<T>)
        return reply.value();
}

} // namespace vandrel::bench
