#pragma once

#include "core/observable.h"
#include "core/result_future.h"

#include <memory>
#include <optional>

namespace vandrel {

// A value the canvas can watch while it may still be loading (a shader program, an image): holds
// none until the value is there.

// A value at hand: an observable that already holds it.
template <class T>
std::shared_ptr<Observable<std::optional<T>>> toObservable(T value)
{
    return std::make_shared<Observable<std::optional<T>>>(std::optional<T>(std::move(value)));
}

namespace detail {
// Keeps the pending value's waiter for as long as somebody watches the observable.
template <class T>
class PendingObservable : public Observable<std::optional<T>> {
public:
    explicit PendingObservable(ResultFuture<T> pending) : pending_(std::move(pending)) {}

private:
    ResultFuture<T> pending_;
};
} // namespace detail

// A pending value: none until it completes with a value, then that value (one notification). A
// failure or a cancel leaves it at none. Dropping the observable stops the wait.
template <class T>
std::shared_ptr<Observable<std::optional<T>>> toObservable(const ResultFuture<T>& pending)
{
    auto observable = std::make_shared<detail::PendingObservable<T>>(pending);
    std::weak_ptr<detail::PendingObservable<T>> weak = observable;
    pending.then([weak](const Result<T>& result) {
        auto target = weak.lock();
        if (target && result.isSuccess() && result.value())
            target->setValue(*result.value());
    });
    return observable;
}

} // namespace vandrel
