#pragma once

#include "core/observable.h"
#include "core/views/rebuildable_view.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vandrel {

namespace detail {

// Keeps the registration of one view's handler on one observable and moves it when the view is
// given another observable. The registration ends with the view.
template <class O>
class ObservedSource {
public:
    explicit ObservedSource(O& observable) : observable_(&observable), alive_(tokenOf(observable)) {}

    O& get() const { return *observable_; }
    // False once a life-tracked observable has been destroyed: then nothing reads it any more.
    bool alive() const { return !tracked_ || !alive_.expired(); }
    void checkAlive() const
    {
        if (!alive())
            throw std::logic_error("An observer was built after its observable was destroyed");
    }

    void listen(const VoidCallback& handler) { subscription_ = ScopedSubscription(observable_->addListener(handler)); }

    // Answers whether it moved: an equal (the same) observable keeps the registration untouched.
    bool moveTo(O& next, const VoidCallback& handler)
    {
        if (&next == observable_)
            return false;
        subscription_.reset();
        observable_ = &next;
        alive_ = tokenOf(next);
        listen(handler);
        return true;
    }

private:
    std::weak_ptr<const void> tokenOf(O& observable)
    {
        auto* tracked = dynamic_cast<const LifeTracked*>(&observable);
        tracked_ = tracked != nullptr;
        return tracked ? tracked->lifeToken() : std::weak_ptr<const void>();
    }

    O* observable_;
    bool tracked_ = false; // set by tokenOf(), so declared before alive_
    std::weak_ptr<const void> alive_;
    ScopedSubscription subscription_;
};

} // namespace detail

// Shows builder(context, value) for the current value of one observable and rebuilds (at most
// once per turn of the event loop) when the observable delivers and the condition, given the value
// shown last and the current one, holds. The context handed to the builder is the observer itself.
//
// The in-place form (Observer::inPlace) builds once and then hands each new value to an update
// function that changes the existing child, for views that must keep focus, caret or scroll
// position. Views that only repaint should call update() from a listener instead.
template <class T>
class Observer : public RebuildableView {
public:
    using Builder = std::function<std::unique_ptr<QWidget>(QWidget* context, const T& value)>;
    using Condition = std::function<bool(const T& lastValue, const T& currentValue)>;
    using Updater = std::function<void(QWidget* child, const T& value)>;

    Observer(IObservable<T>& observable, Builder builder, Condition condition = {}, QWidget* parent = nullptr)
        : RebuildableView(parent), source_(observable), builder_(std::move(builder)), condition_(std::move(condition))
    {
        lastValue_ = observable.value();
        source_.listen(handler());
    }

    static std::unique_ptr<Observer> inPlace(IObservable<T>& observable, Builder builder, Updater update,
                                             Condition condition = {})
    {
        auto observer = std::make_unique<Observer>(observable, std::move(builder), std::move(condition));
        observer->update_ = std::move(update);
        return observer;
    }

    IObservable<T>& observable() const { return source_.get(); }

    // Follows another observable from now on; the same observable changes nothing. The value shown
    // last stays until the rebuild this asks for.
    void setObservable(IObservable<T>& next)
    {
        if (source_.moveTo(next, handler()))
            markNeedsBuild();
    }

    // The value the child was last built or updated from (before the first build: the value read
    // when the observer was made).
    const T& lastValue() const { return *lastValue_; }

    void observerChangedHandler()
    {
        if (condition_ && !condition_(*lastValue_, source_.get().value()))
            return;
        markNeedsBuild();
    }

protected:
    std::unique_ptr<QWidget> build() override
    {
        source_.checkAlive();
        lastValue_ = source_.get().value();
        return builder_(this, *lastValue_);
    }

    bool updateChild() override
    {
        if (!source_.alive())
            return true; // the observable is gone: keep showing what was built from it
        if (!update_ || !child())
            return false;
        lastValue_ = source_.get().value();
        update_(child(), *lastValue_);
        return true;
    }

private:
    VoidCallback handler() { return VoidCallback::bind<&Observer::observerChangedHandler>(this); }

    detail::ObservedSource<IObservable<T>> source_;
    Builder builder_;
    Condition condition_;
    Updater update_;
    std::optional<T> lastValue_;
};

// Shows builder(context, a, b) for the current values of two observables. A delivery of the first
// rebuilds both levels; a delivery of the second rebuilds only the inner one, which keeps the first
// value read by the outer level's last build.
template <class A, class B>
class Observer2 : public Observer<A> {
public:
    using Builder2 = std::function<std::unique_ptr<QWidget>(QWidget* context, const A& a, const B& b)>;

    Observer2(IObservable<A>& first, IObservable<B>& second, Builder2 builder, QWidget* parent = nullptr)
        : Observer<A>(first, outerBuilder(second, std::move(builder)), {}, parent)
    {
    }

    // The inner observer (of the second observable), once built.
    Observer<B>* inner() const { return dynamic_cast<Observer<B>*>(this->child()); }

private:
    static typename Observer<A>::Builder outerBuilder(IObservable<B>& second, Builder2 builder)
    {
        return [second = &second, builder = std::move(builder)](QWidget*, const A& a) -> std::unique_ptr<QWidget> {
            return std::make_unique<Observer<B>>(
                *second, [a, builder](QWidget* context, const B& b) { return builder(context, a, b); });
        };
    }
};

// Shows builder(context, observable) for an observable object (a model that delivers itself) and
// rebuilds on every delivery.
template <class O>
class IObserver : public RebuildableView {
public:
    using Builder = std::function<std::unique_ptr<QWidget>(QWidget* context, O& observable)>;

    IObserver(O& observable, Builder builder, QWidget* parent = nullptr)
        : RebuildableView(parent), source_(observable), builder_(std::move(builder))
    {
        source_.listen(handler());
    }

    O& observable() const { return source_.get(); }

    void setObservable(O& next)
    {
        if (source_.moveTo(next, handler()))
            markNeedsBuild();
    }

    void observerChangedHandler() { markNeedsBuild(); }

protected:
    std::unique_ptr<QWidget> build() override
    {
        source_.checkAlive();
        return builder_(this, source_.get());
    }
    bool updateChild() override { return !source_.alive(); }

private:
    VoidCallback handler() { return VoidCallback::bind<&IObserver::observerChangedHandler>(this); }

    detail::ObservedSource<O> source_;
    Builder builder_;
};

} // namespace vandrel
