#pragma once

#include "support/task_runner.h"

#include <stdexcept>
#include <type_traits>

namespace vandrel::test {

// Runs the task to its end and hands back its value, or rethrows its failure, so a test reads like
// the caller it stands for.
template <class T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = kPatienceMs)
{
    auto outcome = runTask(std::move(task), timeoutMs);
    if (!outcome.done)
        throw std::runtime_error("the task did not end in time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace vandrel::test
