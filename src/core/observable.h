#pragma once

#include "core/observable_core.h"

#include <concepts>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace vandrel {

// Delivers values of type Arg (a const reference for plain values, Self& for model objects that
// deliver themselves) to no-argument and value listeners.
template <class Arg>
class ObservableValueBase : public ObservableCore {
public:
    using ValueCallback = Callback<void(Arg)>;

    using ObservableCore::addListener;
    Subscription addListenerValue(const ValueCallback& callback)
    {
        auto withValue = std::make_shared<const std::function<void(void*)>>(
            [callback](void* value) { callback(*static_cast<std::remove_reference_t<Arg>*>(value)); });
        return this->addEntry(ObservableCore::valueEntryOf(callback.key(), std::move(withValue)));
    }

protected:
    void startNotify(Arg value)
    {
        startNotifyListeners(const_cast<void*>(static_cast<const void*>(std::addressof(value))));
    }
};

template <class R, class Arg>
class ObservableTransformer;

// Coalesced delivery of the current value.
template <class Arg>
class ObservableBase : public ObservableValueBase<Arg> {
public:
    // The value a delivery hands to listeners.
    virtual Arg deliveredValue() = 0;

    // A new observable holding mapping(value), following this one and notifying only on change.
    template <class F>
    auto transform(F mapping);

protected:
    void deliverCurrent() override { this->startNotify(deliveredValue()); }
};

// The read-and-listen face of an observable value.
template <class T>
class IObservable : public virtual IObservableBase {
public:
    using ValueType = T;
    virtual const T& value() const = 0;
    virtual Subscription addListenerValue(const Callback<void(const T&)>& callback) = 0;
};

template <class T>
struct DefaultEquality {
    bool operator()(const T& a, const T& b) const
    {
        if constexpr (std::equality_comparable<T>)
            return a == b;
        else
            return false;
    }
};

// Lists and sets compare by identity: assigning one always notifies.
template <class T>
struct NeverEqual {
    bool operator()(const T&, const T&) const { return false; }
};

template <class T>
std::string describeValue(const T& value)
{
    if constexpr (requires(std::ostream& os) { os << value; }) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        return typeid(T).name();
    }
}

// Holds one value; the setter notifies only when the new value differs from the old.
template <class T, class Eq = DefaultEquality<T>>
class Observable : public ObservableBase<const T&>, public IObservable<T> {
public:
    Observable() : value_() {}
    explicit Observable(T initial) : value_(std::move(initial)) {}

    const T& value() const override
    {
        this->checkDepends();
        return value_;
    }

    void setValue(T next)
    {
        if (Eq{}(value_, next))
            return;
        value_ = std::move(next);
        this->notifyListeners();
    }

    // The value without recording a dependency.
    const T& peek() const { return value_; }

    Subscription addListenerValue(const Callback<void(const T&)>& callback) override
    {
        return ObservableValueBase<const T&>::addListenerValue(callback);
    }

    const T& deliveredValue() override { return value_; }

    std::string toString() const override
    {
        return std::string("Observable<") + typeid(T).name() + ">(" + describeValue(value_) + ")";
    }

protected:
    // For subclasses that change the content in place and notify themselves.
    T& mutableValue() { return value_; }

private:
    T value_;
};

// A model object that delivers itself: its value is the object, its listeners receive it.
template <class Self>
class ObservableModel : public ObservableBase<Self&> {
public:
    Self& value()
    {
        this->checkDepends();
        return self();
    }
    Self& deliveredValue() override { return self(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// Follows a source observable and holds mapping(source value); listeners hear only real changes.
template <class R, class Arg>
class ObservableTransformer : public Observable<R> {
public:
    template <class F>
    ObservableTransformer(ObservableBase<Arg>& source, F mapping)
        : Observable<R>(initial(source, mapping)), source_(&source), sourceAlive_(source.lifeToken()),
          mapping_(std::move(mapping))
    {
        source.addListener(VoidCallback::bind<&ObservableTransformer::observableHandler>(this));
    }
    ~ObservableTransformer() override { detachFromSource(); }

    void observableHandler()
    {
        if (!sourceAlive_.expired())
            this->setValue(mapping_(source_->deliveredValue()));
    }

    void dispose() override
    {
        detachFromSource();
        Observable<R>::dispose();
    }

private:
    template <class F>
    static R initial(ObservableBase<Arg>& source, F& mapping)
    {
        source.checkDepends();
        return mapping(source.deliveredValue());
    }

    void detachFromSource()
    {
        if (!sourceAlive_.expired())
            source_->removeListener(VoidCallback::bind<&ObservableTransformer::observableHandler>(this).key());
    }

    ObservableBase<Arg>* source_;
    std::weak_ptr<const void> sourceAlive_;
    std::function<R(Arg)> mapping_;
};

// Follows an observable object and holds mapping(object).
template <class R, class S>
class IObservableTransformer : public Observable<R> {
public:
    template <class F>
    IObservableTransformer(S& source, F mapping)
        : Observable<R>(mapping(source)), source_(&source), sourceAlive_(source.lifeToken()),
          mapping_(std::move(mapping))
    {
        source.addListener(VoidCallback::bind<&IObservableTransformer::observableHandler>(this));
    }
    ~IObservableTransformer() override
    {
        if (!sourceAlive_.expired())
            source_->removeListener(VoidCallback::bind<&IObservableTransformer::observableHandler>(this).key());
    }

    void observableHandler()
    {
        if (!sourceAlive_.expired())
            this->setValue(mapping_(*source_));
    }

private:
    S* source_;
    std::weak_ptr<const void> sourceAlive_;
    std::function<R(S&)> mapping_;
};

template <class Arg>
template <class F>
auto ObservableBase<Arg>::transform(F mapping)
{
    using R = std::decay_t<std::invoke_result_t<F&, Arg>>;
    return std::make_unique<ObservableTransformer<R, Arg>>(*this, std::move(mapping));
}

} // namespace vandrel
