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
    return tlsDependencyStack.empty() ? nullptr : tlsDependencyStack.back();
}

// --- ObservableCore ------------------------------------------------------------------------

ObservableCore::~ObservableCore() = default;

std::shared_ptr<ObservableCore::Entry> ObservableCore::find(const CallbackKey& key) const
{
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : entries_[it->second];
    }
    for (const auto& e : entries_)
        if (e->key == key)
            return e;
    return nullptr;
}

void ObservableCore::reindex()
{
    index_.clear();
    if (entries_.size() <= kIndexThreshold)
        return;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(entries_[i]->key, i);
}

SubscriptionPtr ObservableCore::addEntry(std::shared_ptr<Entry> entry)
{
    if (auto existing = find(entry->key))
        return existing->subscription;
    if (!entry->subscription)
        entry->subscription = std::make_shared<ObservableSubscription>(this, entry->key);
    entries_.push_back(entry);
    if (entries_.size() > kIndexThreshold) {
        if (index_.empty())
            reindex();
        else
            index_.emplace(entry->key, entries_.size() - 1);
    }
    return entry->subscription;
}

SubscriptionPtr ObservableCore::addListener(const VoidCallback& callback)
{
    auto entry = std::make_shared<Entry>();
    entry->key = callback.key();
    entry->plain = [callback] { callback(); };
    return addEntry(std::move(entry));
}

void ObservableCore::removeListener(const CallbackKey& key)
{
    std::size_t pos = entries_.size();
    if (!index_.empty()) {
        auto it = index_.find(key);
        if (it != index_.end())
            pos = it->second;
    } else {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->key == key) {
                pos = i;
                break;
            }
        }
    }
    if (pos == entries_.size())
        return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    if (!index_.empty())
        reindex();
}

void ObservableCore::removeListeners()
{
    entries_.clear();
    index_.clear();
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

void ObservableCore::notifyListeners()
{
    if (scheduled_)
        return;
    scheduled_ = true;
    std::weak_ptr<const void> alive = lifeToken();
    scheduleMicrotask([this, alive] {
        if (!alive.expired())
            deliverScheduled();
    });
}

void ObservableCore::deliverScheduled()
{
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
    std::vector<CallbackKey> snapshot;
    snapshot.reserve(entries_.size());
    for (const auto& e : entries_)
        snapshot.push_back(e->key);

    std::weak_ptr<const void> alive = lifeToken();
    for (const CallbackKey& key : snapshot) {
        std::shared_ptr<Entry> entry = find(key);
        if (!entry)
            continue;
        try {
            if (entry->plain)
                entry->plain();
            else if (entry->withValue)
                entry->withValue(value);
        } catch (...) {
            MicrotaskQueue::current().reportError(std::current_exception());
        }
        if (alive.expired())
            return; // a listener destroyed this observable
    }
}

SubscriptionPtr ObservableCore::attachObservable(ObservableCore& other)
{
    auto entry = std::make_shared<Entry>();
    VoidCallback cb = VoidCallback::bind<&ObservableCore::notifyListeners>(this);
    entry->key = cb.key();
    entry->plain = [cb] { cb(); };
    entry->subscription = std::make_shared<ObservableObservableSubscription>(this, &other);
    return other.addEntry(std::move(entry));
}

void ObservableCore::detachObservable(ObservableCore& other)
{
    other.removeListener(CallbackKey{this, &detail::MethodTag<&ObservableCore::notifyListeners>::id});
}

std::string ObservableCore::toString() const
{
    return typeid(*this).name();
}

} // namespace vandrel
