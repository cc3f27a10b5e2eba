#pragma once

#include "core/observable.h"

#include <functional>
#include <memory>
#include <utility>

namespace vandrel {

// The bridge between one property of a drawable and an inspector field: the observable that
// notifies when the property changes, a getter, a setter and an observable of whether the field is
// active. The kinds of drivers and the fields that show them come with the canvas.
class DriverBase {
public:
    explicit DriverBase(std::shared_ptr<Observable<bool>> activeObs = nullptr)
        : activeObs_(activeObs ? std::move(activeObs) : std::make_shared<Observable<bool>>(true))
    {
    }
    virtual ~DriverBase() = default;

    virtual IObservableBase& listenable() = 0;
    Observable<bool>& activeObs() { return *activeObs_; }
    bool isActive() const { return activeObs_->peek(); }

private:
    std::shared_ptr<Observable<bool>> activeObs_;
};

template <class V>
class Driver : public DriverBase {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(V)>;

    // `observable` must outlive the driver (it is a property of the drawable that owns the driver).
    Driver(Getter getter, IObservableBase& observable, Setter setter,
           std::shared_ptr<Observable<bool>> activeObs = nullptr)
        : DriverBase(std::move(activeObs)), getter_(std::move(getter)), observable_(&observable),
          setter_(std::move(setter))
    {
    }

    IObservableBase& listenable() override { return *observable_; }
    V getValue() const { return getter_(); }
    void setValue(V value) { setter_(std::move(value)); }

private:
    Getter getter_;
    IObservableBase* observable_;
    Setter setter_;
};

} // namespace vandrel
