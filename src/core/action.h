#pragma once

#include "core/result.h"
#include "core/result_future.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace vandrel {

// A use case. Synchronous shapes return execute's value and let exceptions pass; asynchronous
// shapes never throw to the caller and run at most once at a time per action object.
class IAction {
public:
    virtual ~IAction() = default;
};

template <class P, class R>
class ActionSync : public IAction {
public:
    R call(P params) { return start(std::move(params)); }
    R operator()(P params) { return call(std::move(params)); }
    R start(P params) { return execute(std::move(params)); }

protected:
    virtual R execute(P params) = 0;
};

template <class R>
class ActionSyncNoParams : public IAction {
public:
    R call() { return start(); }
    R operator()() { return call(); }
    R start() { return execute(); }

protected:
    virtual R execute() = 0;
};

namespace detail {

// Runs an action body and hands its outcome to `finish`: its Result, or its error (thrown at once
// or later) wrapped into an Except.
template <class R>
QCoro::Task<void> runGuarded(std::function<QCoro::Task<Result<R>>()> body, std::function<void(Result<R>)> finish)
{
    std::optional<Result<R>> result;
    try {
        QCoro::Task<Result<R>> task = body();
        result.emplace(co_await task);
    } catch (...) {
        result.emplace(Result<R>::error(std::current_exception()));
    }
    finish(std::move(*result));
}

} // namespace detail

// The single-flight state of an asynchronous action: the pending run, absent when idle.
template <class R>
class IActionAsync : public IAction, public std::enable_shared_from_this<IActionAsync<R>> {
public:
    bool isRunning() const { return pending_ != nullptr; }

protected:
    using Body = std::function<QCoro::Task<Result<R>>()>;

    // A call while a run is pending only adds a waiter on that run. Otherwise the body starts; a
    // body that finishes without waiting gives an already completed result. Each run completes only
    // its own completer. An action held by a shared pointer stays alive until its run ends.
    ResultFuture<R> build(Body body)
    {
        if (pending_)
            return ResultFuture<R>(pending_);
        auto run = std::make_shared<ResultCompleter<R>>();
        pending_ = run;
        std::shared_ptr<void> keepAlive = this->weak_from_this().lock();
        auto finish = [this, run, keepAlive](Result<R> result) {
            if (pending_ == run)
                pending_.reset();
            run->complete(std::move(result));
        };
        detail::runGuarded<R>(std::move(body), std::move(finish));
        if (run->isCompleted())
            return ResultFuture<R>::completed(*run->result());
        return ResultFuture<R>(run);
    }

private:
    std::shared_ptr<ResultCompleter<R>> pending_;
};

template <class P, class R>
class ActionAsync : public IActionAsync<R> {
public:
    ResultFuture<R> call(P params) { return start(std::move(params)); }
    ResultFuture<R> operator()(P params) { return call(std::move(params)); }
    ResultFuture<R> start(P params)
    {
        return this->build([this, params = std::move(params)]() mutable { return execute(std::move(params)); });
    }

protected:
    virtual QCoro::Task<Result<R>> execute(P params) = 0;
};

template <class R>
class ActionAsyncNoParams : public IActionAsync<R> {
public:
    ResultFuture<R> call() { return start(); }
    ResultFuture<R> operator()() { return call(); }
    ResultFuture<R> start()
    {
        return this->build([this] { return execute(); });
    }

protected:
    virtual QCoro::Task<Result<R>> execute() = 0;
};

} // namespace vandrel
