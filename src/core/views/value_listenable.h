#pragma once

#include "core/observable.h"

namespace vandrel {

// A plain listenable over an observable, for parts that only need to hear that something changed
// (the repaint triggers of painters). Registrations go straight to the observable, so they keep
// its listener identity: adding a bound method twice adds it once, and a fresh bind removes it.
template <class T>
class ValueListenableObservable {
public:
    explicit ValueListenableObservable(IObservable<T>& observable) : observable_(&observable) {}

    const T& value() const { return observable_->value(); }
    Subscription addListener(const VoidCallback& listener) const { return observable_->addListener(listener); }
    void removeListener(const VoidCallback& listener) const { observable_->removeListener(listener); }

private:
    IObservable<T>* observable_;
};

template <class T>
ValueListenableObservable<T> toValueListenable(IObservable<T>& observable)
{
    return ValueListenableObservable<T>(observable);
}

} // namespace vandrel
