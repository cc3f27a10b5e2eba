#pragma once

#include "support/test_support.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace vandrel::test {

// The outcome of a task run to its end by a test.
template <class T>
struct TaskOutcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;

    bool failed() const { return error != nullptr; }
    std::string errorText() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown";
        }
        return {};
    }
};

struct Done {};

template <class T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<std::conditional_t<std::is_void_v<T>, Done, T>>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out->value = Done{};
        } else {
            out->value = co_await task;
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Starts the task and runs the event loop until it ends (or the timeout passes).
template <class T>
auto runTask(QCoro::Task<T> task, int timeoutMs = kPatienceMs)
{
    using V = std::conditional_t<std::is_void_v<T>, Done, T>;
    auto out = std::make_shared<TaskOutcome<V>>();
    collect<T>(std::move(task), out);
    waitFor([&] { return out->done; }, timeoutMs);
    return *out;
}

} // namespace vandrel::test
