/*
 * Keeps the listeners of an observable and delivers to them in coalesced rounds. A change calls
 * notifyListeners(), which queues one microtask; that task clears the scheduled flag and calls
 * deliverCurrent(), from which the typed layers reach startNotifyListeners(). Listeners are
 * identified by their key throughout, for duplicates, removal and lookup during a delivery. Apart
 * from this, checkDepends() records reads in the innermost DependencyScope of the thread. Raw
 * observable pointers are kept beside weak life tokens, which tell whether the object still
 * exists.
 */
#include "core/observable_core.h"

#include "platform/microtask_queue.h"

#include <typeinfo>

namespace vandrel {

namespace {

thread_local std::vector<DependencySet*> tlsDependencyStack;

// Below this size a linear scan beats hashing; most observables have one or two listeners.
constexpr std::size_t kIndexThreshold = 16;

} // namespace

// --- DependencySet -------------------------------------------------------------------------

bool DependencySet::insert(const ObservableCore* observable)
{
    if (contains(observable))
        return false;
    auto* mutableObservable = const_cast<ObservableCore*>(observable);
    entries_.push_back({mutableObservable, observable->lifeToken()});
    if (entries_.size() > kIndexThreshold) {
        // The 17th entry builds the index over everything so far; later ones add only themselves.
        if (index_.empty()) {
            for (std::size_t i = 0; i < entries_.size(); ++i)
                index_.emplace(entries_[i].observable, i);
        } else {
            index_.emplace(observable, entries_.size() - 1);
        }
    }
    return true;
}

bool DependencySet::contains(const ObservableCore* observable) const
{
    if (!index_.empty())
        return index_.count(observable) != 0;
    for (const auto& e : entries_)
        if (e.observable == observable)
            return true;
    return false;
}

void DependencySet::clear()
{
    entries_.clear();
    // Must be emptied together with the entries: contains() relies on a non-empty index alone and
    // would report observables that are no longer listed.
    index_.clear();
}

DependencyScope::DependencyScope(DependencySet* set)
{
    tlsDependencyStack.push_back(set);
}

DependencyScope::~DependencyScope()
{
    tlsDependencyStack.pop_back();
}

DependencySet* DependencyScope::current()
{
    // A scope opened with a null set also yields null here, so reads inside it are not recorded,
    // even when an outer scope has a set.
    return tlsDependencyStack.empty() ? nullptr : tlsDependencyStack.back();
}

// --- Subscription ---------------------------------------------------------------------------

Subscription::Subscription(ObservableCore* observable, CallbackKey key)
    : observable_(observable), alive_(observable->lifeToken()), key_(key)
{
}

void Subscription::cancel() const
{
    if (observable_ && !alive_.expired())
        observable_->removeListener(key_);
}

Subscription::operator SubscriptionPtr() const
{
    if (!observable_ || alive_.expired())
        return nullptr;
    return std::make_shared<ObservableSubscription>(observable_, key_);
}

// --- ObservableCore ------------------------------------------------------------------------

ObservableCore::~ObservableCore() = default;

ObservableCore::Entry ObservableCore::entryOf(const VoidCallback& callback)
{
    Entry entry;
    entry.key = callback.key_;
    // A bound member function needs no callable: untracked, it leaves the holder at its first
    // alternative, which is the untracked kind.
    if (callback.invoke_) {
        entry.invoke = callback.invoke_;
        if (callback.tracked_)
            entry.holder.emplace<Entry::tracked>(callback.alive_);
    } else {
        entry.holder.emplace<Entry::callable>(callback.fn_);
    }
    return entry;
}

ObservableCore::Entry ObservableCore::valueEntryOf(const CallbackKey& key,
                                                   std::shared_ptr<const std::function<void(void*)>> callable)
{
    Entry entry;
    entry.key = key;
    entry.holder.emplace<Entry::valueCallable>(std::move(callable));
    return entry;
}

void ObservableCore::Entry::call(void* value) const
{
    // The order of Kind must match the order of the variant's alternatives. The last two have the
    // same type, so only the index tells a plain callable from one that takes the value, and the
    // casts below depend on it.
    switch (holder.index()) {
    case untracked:
        if (invoke)
            invoke(const_cast<void*>(key.receiver));
        break;
    case tracked:
        if (!std::get<tracked>(holder).expired())
            invoke(const_cast<void*>(key.receiver));
        break;
    case callable:
        if (const auto& fn = std::get<callable>(holder))
            (*static_cast<const std::function<void()>*>(fn.get()))();
        break;
    case valueCallable:
        if (const auto& fn = std::get<valueCallable>(holder))
            (*static_cast<const std::function<void(void*)>*>(fn.get()))(value);
        break;
    }
}

std::size_t ObservableCore::find(const CallbackKey& key) const
{
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? entries_.size() : it->second;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key)
            return i;
    return entries_.size();
}

void ObservableCore::reindex()
{
    // Dropping back to 16 entries removes the index, and find() scans again.
    if (entries_.size() <= kIndexThreshold) {
        index_.reset();
        return;
    }
    if (!index_)
        index_ = std::make_unique<std::unordered_map<CallbackKey, std::size_t, CallbackKeyHash>>();
    index_->clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_->emplace(entries_[i].key, i);
}

Subscription ObservableCore::addEntry(Entry entry)
{
    const CallbackKey key = entry.key;
    // An equal callback is registered once and keeps its place. Both Subscriptions carry the same
    // key, so cancelling either one removes the listener.
    if (find(key) != entries_.size())
        return Subscription(this, key);
    entries_.push_back(std::move(entry));
    if (entries_.size() > kIndexThreshold) {
        if (!index_)
            reindex();
        else
            index_->emplace(key, entries_.size() - 1);
    }
    return Subscription(this, key);
}

Subscription ObservableCore::addListener(const VoidCallback& callback)
{
    return addEntry(entryOf(callback));
}

void ObservableCore::removeListener(const CallbackKey& key)
{
    const std::size_t pos = find(key);
    if (pos == entries_.size())
        return;
    entries_.erase(pos);
    // Erasing shifts the positions of the entries behind it, so the stored indexes have to be
    // rebuilt.
    if (index_)
        reindex();
}

void ObservableCore::removeListeners()
{
    entries_.clear();
    index_.reset();
}

void ObservableCore::dispose()
{
    removeListeners();
    disposed_ = true;
}

void ObservableCore::checkDepends() const
{
    if (DependencySet* set = DependencyScope::current())
        set->insert(this);
}

void ObservableCore::deliverQueued(void* observable)
{
    static_cast<ObservableCore*>(observable)->deliverScheduled();
}

void ObservableCore::notifyListeners()
{
    // Three changes before the task runs lead to one delivery, which carries the value current at
    // that time.
    if (scheduled_)
        return;
    scheduled_ = true;
    MicrotaskQueue::current().schedule(&ObservableCore::deliverQueued, this, lifeToken());
}

void ObservableCore::deliverScheduled()
{
    // Cleared before delivering, so that a listener which changes the value again can queue
    // another round; otherwise that request would be swallowed.
    scheduled_ = false;
    if (disposed_)
        return;
    deliverCurrent();
}

void ObservableCore::startNotifyListeners(void* value)
{
    if (entries_.empty())
        return;
    // Listeners added during this delivery are first called by the next one; listeners removed by
    // an earlier listener are skipped.
    constexpr std::size_t kInline = 8;
    CallbackKey inlineKeys[kInline];
    std::vector<CallbackKey> moreKeys;
    // Only the keys are copied up front, on the stack for up to 8 listeners.
    const std::size_t count = entries_.size();
    CallbackKey* snapshot = inlineKeys;
    if (count > kInline) {
        moreKeys.resize(count);
        snapshot = moreKeys.data();
    }
    for (std::size_t i = 0; i < count; ++i)
        snapshot[i] = entries_[i].key;

    // Taken before any listener runs, since the observable's own members can't be read once one of
    // them has destroyed it.
    std::weak_ptr<const void> alive = lifeToken();
    for (std::size_t k = 0; k < count; ++k) {
        // Looked up afresh each time, as earlier listeners may have shifted the positions or
        // removed this key.
        const std::size_t i = find(snapshot[k]);
        if (i == entries_.size())
            continue;
        try {
            // A copy: a listener may add or remove listeners while it runs.
            const Entry entry = entries_[i];
            entry.call(value);
        } catch (...) {
            // An exception is reported and the loop goes on, so one failing listener doesn't keep
            // the value from the rest.
            MicrotaskQueue::current().reportError(std::current_exception());
        }
        if (alive.expired())
            return; // a listener destroyed this observable
    }
}

Subscription ObservableCore::attachObservable(ObservableCore& other)
{
    // The other's delivery only queues this observable's own task, so its listeners get this
    // observable's value, in a later task. Attaching twice leaves one registration.
    return other.addEntry(entryOf(VoidCallback::bind<&ObservableCore::notifyListeners>(this)));
}

void ObservableCore::detachObservable(ObservableCore& other)
{
    // Rebuilds the key from receiver and method, so it has to name the same method that
    // attachObservable() binds.
    other.removeListener(CallbackKey{this, &detail::MethodTag<&ObservableCore::notifyListeners>::id});
}

std::string ObservableCore::toString() const
{
    return typeid(*this).name();
}

} // namespace vandrel
