#pragma once

#include "core/result.h"
#include "platform/microtask_queue.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

// The completer of a pending Result: completes once; later completions change nothing. Listeners
// run as immediate tasks, in registration order.
template <class T>
class ResultCompleter {
public:
    using Listener = std::function<void(const Result<T>&)>;

    bool isCompleted() const { return result_ != nullptr; }
    const Result<T>* result() const { return result_.get(); }

    bool complete(Result<T> result)
    {
        if (result_)
            return false;
        result_ = std::make_shared<const Result<T>>(std::move(result));
        std::vector<Listener> listeners;
        listeners.swap(listeners_);
        for (auto& listener : listeners)
            post(std::move(listener));
        return true;
    }

    void onComplete(Listener listener)
    {
        if (result_)
            post(std::move(listener));
        else
            listeners_.push_back(std::move(listener));
    }

private:
    void post(Listener listener)
    {
        scheduleMicrotask([listener = std::move(listener), result = result_] { listener(*result); });
    }

    std::shared_ptr<const Result<T>> result_;
    std::vector<Listener> listeners_;
};

// The waiter handed to one caller of an asynchronous action. It completes with the action's result,
// or with a cancel result when disposed first; never twice. Copies share one waiter. It can be
// awaited in a coroutine.
template <class T>
class ResultFuture {
public:
    ResultFuture() : own_(std::make_shared<ResultCompleter<T>>()), received_(std::make_shared<Received>()) {}

    // Waits for the source.
    explicit ResultFuture(const std::shared_ptr<ResultCompleter<T>>& source) : ResultFuture()
    {
        std::weak_ptr<ResultCompleter<T>> own = own_;
        std::weak_ptr<Received> received = received_;
        source->onComplete([own, received](const Result<T>& result) {
            if (auto r = received.lock())
                r->result = result;
            if (auto o = own.lock())
                o->complete(result);
        });
    }

    // A waiter that is already complete.
    static ResultFuture completed(Result<T> result)
    {
        ResultFuture future;
        future.received_->result = result;
        future.own_->complete(std::move(result));
        return future;
    }

    void dispose() { own_->complete(Result<T>::cancel()); }

    bool isCompleted() const { return own_->isCompleted(); }
    // The result, once completed.
    const Result<T>* result() const { return own_->result(); }
    // What the action delivered, even after this waiter was disposed.
    const std::optional<Result<T>>& received() const { return received_->result; }

    void then(std::function<void(const Result<T>&)> onResult) const { own_->onComplete(std::move(onResult)); }
    void whenComplete(std::function<void()> action) const
    {
        own_->onComplete([action = std::move(action)](const Result<T>&) { action(); });
    }

    // Awaitable.
    bool await_ready() const noexcept { return own_->isCompleted(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        own_->onComplete([handle](const Result<T>&) { handle.resume(); });
    }
    Result<T> await_resume() const { return *own_->result(); }

private:
    struct Received {
        std::optional<Result<T>> result;
    };
    std::shared_ptr<ResultCompleter<T>> own_;
    std::shared_ptr<Received> received_;
};

} // namespace vandrel
