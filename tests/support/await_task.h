#pragma once

#include "support/test_support.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vandrel::test {

namespace detail {
template <class T>
struct TaskOutcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
};

template <class T>
QCoro::Task<void> collect(QCoro::Task<T> task, TaskOutcome<T>* outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            outcome->value.emplace(co_await task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

// Runs the event loop until the task ends and hands back its value or rethrows its failure. Unlike
// QCoro::waitFor it needs no default-constructible result.
template <class T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    detail::TaskOutcome<T> outcome;
    detail::collect<T>(std::move(task), &outcome);
    if (!waitFor([&] { return outcome.done; }, timeoutMs))
        throw std::runtime_error("the task did not end in time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace vandrel::test
