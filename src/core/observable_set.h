/*
 * Pairs a vector, which gives the order, with a hash set, which answers membership, and wraps the
 * pair in an observable. A write calls checkDepends, tries the change on the wrapped set and uses
 * the returned bool to decide whether to notify. The bulk operations are loops over the single add
 * and remove, so they notify per member actually changed and not once at the end.
 */
#pragma once

#include "core/observable.h"

#include <unordered_set>
#include <vector>

namespace vandrel {

// A set that keeps insertion order.
template <class T, class Hash = std::hash<T>>
class OrderedSet {
public:
    bool add(const T& item)
    {
        if (!members_.insert(item).second)
            return false;
        order_.push_back(item);
        return true;
    }
    bool remove(const T& item)
    {
        if (members_.erase(item) == 0)
            return false;
        // The search always finds the item, because order_ and members_ hold the same elements;
        // change them only together. Removal is linear in the size, unlike contains.
        order_.erase(std::find(order_.begin(), order_.end(), item));
        return true;
    }
    bool contains(const T& item) const { return members_.count(item) != 0; }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }
    const std::vector<T>& items() const { return order_; }

    // Order counts: 1, 2 and 2, 1 have the same members but compare unequal.
    bool operator==(const OrderedSet& other) const { return order_ == other.order_; }

private:
    std::vector<T> order_;
    std::unordered_set<T, Hash> members_;
};

template <class T>
class IObservableSet : public virtual IObservableBase {
public:
    virtual bool contains(const T& item) const = 0;
    virtual std::size_t size() const = 0;
    virtual const OrderedSet<T>& items() const = 0;
};

// An observable insertion-ordered set; add and remove notify only when they change it.
template <class T, class Hash = std::hash<T>>
class ObservableSet : public Observable<OrderedSet<T, Hash>, NeverEqual<OrderedSet<T, Hash>>>,
                      public IObservableSet<T> {
    using Base = Observable<OrderedSet<T, Hash>, NeverEqual<OrderedSet<T, Hash>>>;

public:
    ObservableSet() = default;

    bool add(const T& item)
    {
        this->checkDepends();
        if (!this->mutableValue().add(item))
            return false;
        this->notifyListeners();
        return true;
    }
    bool remove(const T& item)
    {
        this->checkDepends();
        if (!this->mutableValue().remove(item))
            return false;
        this->notifyListeners();
        return true;
    }
    // Items already present are skipped silently: adding 2 and 3 to a set of 1 and 2 notifies
    // once, for 3.
    void addAll(const std::vector<T>& items)
    {
        for (const T& item : items)
            add(item);
    }
    void removeAll(const std::vector<T>& items)
    {
        for (const T& item : items)
            remove(item);
    }
    // Removes the members one by one.
    void clear()
    {
        // A copy is needed because remove erases from the very vector this loop would otherwise
        // walk. An empty set notifies nobody.
        const std::vector<T> members = this->peek().items();
        for (const T& item : members)
            remove(item);
    }

    bool contains(const T& item) const override
    {
        this->checkDepends();
        return this->peek().contains(item);
    }
    std::size_t size() const override
    {
        this->checkDepends();
        return this->peek().size();
    }
    bool isEmpty() const { return size() == 0; }
    const OrderedSet<T>& items() const override { return this->value(); }
    auto begin() const
    {
        this->checkDepends();
        return this->peek().begin();
    }
    auto end() const { return this->peek().end(); }
    // A plain copy of the members.
    std::vector<T> toSet() const
    {
        this->checkDepends();
        return this->peek().items();
    }
    // The bound membership test as a function value.
    std::function<bool(const T&)> containsFunction() const
    {
        // Captures the bare pointer, so the function must not outlive the set. The dependency is
        // recorded at each call, not when the function is made.
        return [this](const T& item) { return contains(item); };
    }
};

} // namespace vandrel
