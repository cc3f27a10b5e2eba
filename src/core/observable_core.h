#pragma once

#include "core/callback.h"
#include "core/small_vector.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace vandrel {

class IObservableSubscription {
public:
    virtual ~IObservableSubscription() = default;
    virtual void cancel() = 0;
};

using SubscriptionPtr = std::shared_ptr<IObservableSubscription>;

class ObservableCore;

// One registration, as a value: cancelling it removes the callback from the observable (nothing
// once the observable is gone). Nothing is allocated unless it is kept as a SubscriptionPtr, so
// the registrations a drawing makes by the thousand cost no heap objects.
class Subscription {
public:
    Subscription() = default;
    Subscription(ObservableCore* observable, CallbackKey key);

    void cancel() const;
    // For keeping it (ScopedSubscription, SubscriptionBag).
    operator SubscriptionPtr() const; // NOLINT(google-explicit-constructor): kept where a pointer is asked

private:
    ObservableCore* observable_ = nullptr;
    std::weak_ptr<const void> alive_;
    CallbackKey key_;
};

// What every observable offers: no-argument listeners, removal by an equal callback, disposal.
class IObservableBase {
public:
    virtual ~IObservableBase() = default;
    virtual Subscription addListener(const VoidCallback& callback) = 0;
    virtual void removeListener(const CallbackKey& key) = 0;
    void removeListener(const VoidCallback& callback) { removeListener(callback.key()); }
    virtual void removeListeners() = 0;
    virtual void dispose() = 0;
    virtual void checkDepends() const = 0;
};

// The set of observables a computation read, in the order of their first read.
class DependencySet {
public:
    struct Entry {
        ObservableCore* observable;
        std::weak_ptr<const void> alive;
    };

    bool insert(const ObservableCore* observable);
    void clear();
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool contains(const ObservableCore* observable) const;

private:
    std::vector<Entry> entries_;
    std::unordered_map<const ObservableCore*, std::size_t> index_;
};

// Makes the reads of observables inside its scope land in the given set (a stack per thread: an
// inner computation shadows the outer one).
class DependencyScope {
public:
    explicit DependencyScope(DependencySet* set);
    ~DependencyScope();
    DependencyScope(const DependencyScope&) = delete;
    DependencyScope& operator=(const DependencyScope&) = delete;

    static DependencySet* current();
};

// The listener registry, the coalesced delivery and the attachment of observables to each other.
// Typed layers on top decide what value a delivery carries.
class ObservableCore : public LifeTracked, public virtual IObservableBase {
public:
    ObservableCore() = default;
    ObservableCore(const ObservableCore&) = delete;
    ObservableCore& operator=(const ObservableCore&) = delete;
    ~ObservableCore() override;

    Subscription addListener(const VoidCallback& callback) override;
    using IObservableBase::removeListener;
    void removeListener(const CallbackKey& key) override;
    void removeListeners() override;
    void dispose() override;
    void checkDepends() const override;

    // Requests one delivery of the current value as an immediate task; more requests before it runs
    // change nothing.
    virtual void notifyListeners();

    // From now on every delivery of `other` makes this observable notify its own listeners.
    Subscription attachObservable(ObservableCore& other);
    void detachObservable(ObservableCore& other);

    bool isDisposed() const { return disposed_; }
    bool isScheduled() const { return scheduled_; }
    std::size_t listenerCount() const { return entries_.size(); }
    bool hasListener(const CallbackKey& key) const { return find(key) != entries_.size(); }

    virtual std::string toString() const;

protected:
    // A listener, kept small (a drawing registers them by the hundred thousand): a member function
    // bound to the receiver named by the key, skipped once a tracked receiver is gone, or a shared
    // callable, which for a value listener takes the delivered value.
    struct Entry {
        // What the listener holds, by the index of `holder`.
        enum Kind : std::size_t { untracked, tracked, callable, valueCallable };

        CallbackKey key;
        // The bound member function (untracked and tracked listeners).
        void (*invoke)(void*) = nullptr;
        // Nothing, the tracked receiver's life token, or the shared callable of either kind.
        std::variant<std::monostate, std::weak_ptr<const void>, std::shared_ptr<const void>,
                     std::shared_ptr<const void>>
            holder;

        void call(void* value) const;
    };
    static Entry entryOf(const VoidCallback& callback);
    static Entry valueEntryOf(const CallbackKey& key, std::shared_ptr<const std::function<void(void*)>> callable);

    // The queued delivery: clears the scheduled flag and, unless disposed, delivers.
    virtual void deliverScheduled();
    // Delivers the current value once.
    virtual void deliverCurrent() = 0;

    Subscription addEntry(Entry entry);
    // One delivery of a value to every listener registered when it starts.
    void startNotifyListeners(void* value);
    void setScheduled(bool scheduled) { scheduled_ = scheduled; }

private:
    // The entry's index, entries_.size() when there is none.
    std::size_t find(const CallbackKey& key) const;
    void reindex();
    static void deliverQueued(void* observable);

    // Most observables have one listener or none: the first is kept inside the observable.
    SmallVector<Entry, 1> entries_;
    // Only past a few listeners (most observables have one or two).
    std::unique_ptr<std::unordered_map<CallbackKey, std::size_t, CallbackKeyHash>> index_;
    bool scheduled_ = false;
    bool disposed_ = false;
};

// Cancels by removing a callback from an observable (if that still lives).
class ObservableSubscription : public IObservableSubscription {
public:
    ObservableSubscription(ObservableCore* observable, CallbackKey key)
        : observable_(observable), alive_(observable->lifeToken()), key_(key)
    {
    }
    void cancel() override
    {
        if (!alive_.expired())
            observable_->removeListener(key_);
    }

private:
    ObservableCore* observable_;
    std::weak_ptr<const void> alive_;
    CallbackKey key_;
};

// Holds one registration and removes it when destroyed: the usual way for an object to listen to
// an observable that may outlive it.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    explicit ScopedSubscription(SubscriptionPtr subscription) : subscription_(std::move(subscription)) {}
    ScopedSubscription(ScopedSubscription&&) noexcept = default;
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            subscription_ = std::move(other.subscription_);
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { reset(); }

    void reset()
    {
        if (subscription_) {
            subscription_->cancel();
            subscription_.reset();
        }
    }
    explicit operator bool() const { return static_cast<bool>(subscription_); }

private:
    SubscriptionPtr subscription_;
};

// Several scoped registrations, dropped together.
class SubscriptionBag {
public:
    void add(SubscriptionPtr subscription) { items_.emplace_back(std::move(subscription)); }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<ScopedSubscription> items_;
};

} // namespace vandrel
