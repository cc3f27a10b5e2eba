#pragma once

#include "core/observable.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vandrel {

// The bridge between one property of a model object (a drawable, a brush) and an inspector field:
// the observable that notifies when the property changes, a getter, a setter and an observable of
// whether the field is active.
//
// The driver belongs to the object it edits (its owner) and refers to it only weakly: the owner's
// shared pointer, and the getter and setter take the owner as their argument. Once the owner is
// gone the driver is inert: it reads as the last value it saw, writes nothing and is never active.
// An undo step that edits through a driver keeps the owner alive (owner()), so its undo acts on
// the object it edited, never on freed memory.
class DriverBase {
public:
    DriverBase(std::weak_ptr<void> owner, std::shared_ptr<Observable<bool>> activeObs)
        : owner_(std::move(owner)),
          activeObs_(activeObs ? std::move(activeObs) : std::make_shared<Observable<bool>>(true))
    {
    }
    virtual ~DriverBase() = default;
    DriverBase(const DriverBase&) = delete;
    DriverBase& operator=(const DriverBase&) = delete;

    // The owner while it lives, else null.
    std::shared_ptr<void> owner() const { return owner_.lock(); }
    bool isAlive() const { return !owner_.expired(); }

    // Notifies when the property changes; an observable that never notifies once the owner is gone.
    IObservableBase& listenable() { return isAlive() ? *observable_ : quiet_; }
    Observable<bool>& activeObs() { return *activeObs_; }
    bool isActive() const { return isAlive() && activeObs_->peek(); }

    // What a write through the driver can change of the owner, kept as it is now: calling the
    // result puts it back exactly. None when the owner is gone, or when writing the old value
    // back already does that (a property stored as it is written); an undo step keeps it.
    std::function<void()> keepState() const
    {
        auto alive = owner();
        return alive && keepState_ ? keepState_() : std::function<void()>();
    }

protected:
    // Set by a driver whose setter rebuilds what it writes from other values (a matrix from its
    // rotation and scale), so that writing the old value back can miss the old state by a rounding.
    void setStateKeeper(std::function<std::function<void()>()> keep) { keepState_ = std::move(keep); }

    // A part of the owner: valid exactly as long as the owner lives.
    IObservableBase* observable_ = nullptr;

private:
    std::weak_ptr<void> owner_;
    std::shared_ptr<Observable<bool>> activeObs_;
    Observable<bool> quiet_;
    std::function<std::function<void()>()> keepState_;
};

template <class V>
class Driver : public DriverBase {
public:
    // `get(owner)` reads the property, `set(owner, value)` writes it; `observable` is a part of the
    // owner that notifies when the property changes.
    template <class Owner, class Get, class Set>
        requires std::is_invocable_r_v<V, Get&, Owner&> && std::is_invocable_v<Set&, Owner&, V>
    Driver(const std::shared_ptr<Owner>& owner, Get get, IObservableBase& observable, Set set,
           std::shared_ptr<Observable<bool>> activeObs = nullptr)
        : DriverBase(owner, std::move(activeObs))
    {
        observable_ = &observable;
        // The raw pointer is only used while a lock on the owner is held (see read and write).
        Owner* target = owner.get();
        getter_ = [target, get = std::move(get)]() mutable -> V { return get(*target); };
        setter_ = [target, set = std::move(set)](V value) mutable { set(*target, std::move(value)); };
    }

    // The owner's value; once the owner is gone, the last value read or written (V() if none).
    V getValue() const
    {
        if (auto alive = owner()) {
            lastValue_ = getter_();
            return *lastValue_;
        }
        return lastValue_.value_or(V());
    }

    // Whether a write of `value` would be taken: the owner lives and the driver does not refuse it.
    bool accepts(const V& value) const
    {
        auto alive = owner();
        return alive && (!accepts_ || accepts_(value));
    }

    // Writes through the setter; does nothing once the owner is gone or for a refused value.
    void setValue(V value)
    {
        if (auto alive = owner()) {
            if (accepts_ && !accepts_(value))
                return;
            setter_(value);
            lastValue_ = std::move(value);
        }
    }

protected:
    // Values for which `accept(owner, value)` is false are refused: never written, and an edit of
    // one records nothing.
    template <class Owner, class Accept>
    void acceptOnly(const std::shared_ptr<Owner>& owner, Accept accept)
    {
        Owner* target = owner.get();
        accepts_ = [target, accept = std::move(accept)](const V& value) { return accept(*target, value); };
    }

private:
    std::function<V()> getter_;
    std::function<void(V)> setter_;
    // Called only while a lock on the owner is held, like the getter and setter.
    std::function<bool(const V&)> accepts_;
    mutable std::optional<V> lastValue_;
};

} // namespace vandrel
