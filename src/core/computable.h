/*
 * Holds the result of a function and follows the observables that function read. value() computes
 * when nothing is cached, and deliverScheduled() recomputes before it passes the delivery on. Both
 * go through calculate(), which swaps the old subscriptions for those of the new run. A null
 * result is held and returned but does not count as cached, so the next value() computes again.
 */
#pragma once

#include "core/observable.h"

#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

namespace detail {

// The order of the tests matters for a type that has has_value(): it is asked that first. A
// std::optional<int> holding 0 is therefore not null, and a plain int never is.
template <class T>
bool isNullValue(const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return value == nullptr;
    else if constexpr (requires { value.has_value(); })
        return !value.has_value();
    else if constexpr (requires { value == nullptr; })
        return value == nullptr;
    else
        return false;
}

} // namespace detail

// A derived value. Every observable read while it computes becomes a dependency; when one of them
// delivers, the computable recomputes once and delivers (without an equality filter). It computes
// lazily: never read, it never computes and never subscribes.
template <class T>
class Computable : public ObservableBase<const T&>, public IObservable<T> {
public:
    explicit Computable(std::function<T()> compute) : compute_(std::move(compute)) {}
    ~Computable() override { detachAll(); }

    const T& value() const override
    {
        this->checkDepends();
        if (!cached_) {
            holder_ = calculate();
            cached_ = !detail::isNullValue(*holder_);
        }
        return *holder_;
    }

    Subscription addListenerValue(const Callback<void(const T&)>& callback) override
    {
        return ObservableValueBase<const T&>::addListenerValue(callback);
    }

    // Needs a filled holder_; deliverScheduled() sees to that before it calls the base.
    const T& deliveredValue() override { return *holder_; }

    void dispose() override
    {
        detachAll();
        ObservableBase<const T&>::dispose();
    }

    // How many observables the last computation read.
    std::size_t dependencyCount() const { return dependencies_.size(); }

protected:
    void deliverScheduled() override
    {
        holder_ = calculate();
        cached_ = !detail::isNullValue(*holder_);
        ObservableBase<const T&>::deliverScheduled();
    }

private:
    T calculate() const
    {
        auto* self = const_cast<Computable*>(this);
        // Must come before clear(), since detachAll() walks the old entries.
        detachAll();
        dependencies_.clear();
        // Declared before `scope`, so it is destroyed after it: attaching starts once recording
        // has ended. It also runs when compute_() throws, which keeps the reads made up to then
        // subscribed.
        struct Reattach {
            Computable* self;
            ~Reattach()
            {
                for (const auto& dep : self->dependencies_.entries())
                    if (!dep.alive.expired())
                        self->attachObservable(*dep.observable);
            }
        } reattach{self};
        DependencyScope scope(&dependencies_);
        return compute_();
    }

    void detachAll() const
    {
        auto* self = const_cast<Computable*>(this);
        for (const auto& dep : dependencies_.entries())
            if (!dep.alive.expired())
                self->detachObservable(*dep.observable);
    }

    std::function<T()> compute_;
    mutable DependencySet dependencies_;
    mutable std::optional<T> holder_;
    mutable bool cached_ = false;
};

} // namespace vandrel
