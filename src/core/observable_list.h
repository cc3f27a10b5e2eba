/*
 * Keeps a vector whose writes feed two streams: value listeners through notifyListeners, and
 * change listeners through a queue of added or removed items in changes_. Reads go through
 * checkDepends or value() before they hand out content. A write checks its arguments, edits the
 * vector in place through content(), notifies, and then queues its record; set stops after
 * notifying. Range and emptiness checks throw before the vector is touched, so a refused call
 * changes nothing and notifies nobody. Each record owns its items, so later writes do not alter
 * it.
 */
#pragma once

#include "core/observable.h"
#include "core/observable_value.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel {

// The change record of a list: the items added or removed, in list order, without an index.
template <class T>
struct ListChange {
    enum class Kind { itemAdded, itemRemoved };
    Kind kind;
    std::vector<T> items;

    static ListChange added(std::vector<T> items) { return {Kind::itemAdded, std::move(items)}; }
    static ListChange removed(std::vector<T> items) { return {Kind::itemRemoved, std::move(items)}; }
    bool isItemAdded() const { return kind == Kind::itemAdded; }
    bool isItemRemoved() const { return kind == Kind::itemRemoved; }
};

template <class T>
class IObservableList : public virtual IObservableBase {
public:
    virtual const std::vector<T>& items() const = 0;
    virtual void addListenerChange(const Callback<void(const ListChange<T>&)>& callback) = 0;
    virtual void removeListenerChange(const CallbackKey& key) = 0;
};

// A list that notifies on every change and records each change, in operation order, for its
// change listeners. Value listeners of a batch run before its change listeners.
template <class T>
class ObservableList : public Observable<std::vector<T>, NeverEqual<std::vector<T>>>,
                       public IObservableList<T> {
    using Base = Observable<std::vector<T>, NeverEqual<std::vector<T>>>;

public:
    using ChangeCallback = Callback<void(const ListChange<T>&)>;

    ObservableList() = default;
    explicit ObservableList(std::vector<T> initial) : Base(std::move(initial)) {}

    // --- reads (each records the dependency) ---
    const std::vector<T>& items() const override { return this->value(); }
    const T& operator[](std::size_t index) const { return at(index); }
    // The reference points into the live vector: a later write that erases, inserts or reallocates
    // can leave it dangling, so copy the element to keep it.
    const T& at(std::size_t index) const
    {
        this->checkDepends();
        checkIndex(index, size());
        return this->peek()[index];
    }
    std::size_t size() const
    {
        this->checkDepends();
        return this->peek().size();
    }
    std::size_t length() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // Linear search with operator==. The first match counts, so b in [a, b, b] gives 1, and
    // contains reads -1 as absent.
    int indexOf(const T& item) const
    {
        this->checkDepends();
        const auto& v = this->peek();
        auto it = std::find(v.begin(), v.end(), item);
        return it == v.end() ? -1 : static_cast<int>(it - v.begin());
    }
    bool contains(const T& item) const { return indexOf(item) >= 0; }
    auto begin() const
    {
        this->checkDepends();
        return this->peek().begin();
    }
    // Records no dependency itself, because a range-for also calls begin(), which does. The loop
    // body must not add or remove elements, since that can invalidate both iterators.
    auto end() const { return this->peek().end(); }
    std::vector<T> reversed() const
    {
        this->checkDepends();
        return std::vector<T>(this->peek().rbegin(), this->peek().rend());
    }

    // --- writes ---
    void add(T item)
    {
        this->checkDepends();
        // Copied here because the same item is moved into the change record below.
        content().push_back(item);
        this->notifyListeners();
        changes_.addValue(ListChange<T>::added({std::move(item)}));
    }

    // Taken by value, so the list's own items() can be passed: a vector must not insert a range of
    // itself. An empty argument still notifies and queues a record without items.
    void addAll(std::vector<T> items)
    {
        this->checkDepends();
        content().insert(content().end(), items.begin(), items.end());
        this->notifyListeners();
        changes_.addValue(ListChange<T>::added(std::move(items)));
    }

    void insert(std::size_t index, T item)
    {
        this->checkDepends();
        // The end is a valid place too: with 3 elements the limit is 4, so index 3 appends and
        // index 4 throws.
        checkIndex(index, content().size() + 1);
        content().insert(content().begin() + static_cast<std::ptrdiff_t>(index), item);
        this->notifyListeners();
        changes_.addValue(ListChange<T>::added({std::move(item)}));
    }

    // Inserting [b, c] at index 1 of [a, d] gives [a, b, c, d]. The record holds b and c but not
    // the 1.
    void insertAll(std::size_t index, std::vector<T> items)
    {
        this->checkDepends();
        checkIndex(index, content().size() + 1);
        content().insert(content().begin() + static_cast<std::ptrdiff_t>(index), items.begin(), items.end());
        this->notifyListeners();
        changes_.addValue(ListChange<T>::added(std::move(items)));
    }

    bool remove(const T& item)
    {
        this->checkDepends();
        auto& v = content();
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end())
            return false;
        // Copied out before the erase, which shifts later elements over this one. The parameter
        // may itself refer to an element of this list, so do not read it after the erase.
        T removed = *it;
        v.erase(it);
        this->notifyListeners();
        changes_.addValue(ListChange<T>::removed({std::move(removed)}));
        return true;
    }

    T removeLast()
    {
        this->checkDepends();
        auto& v = content();
        if (v.empty())
            throw std::out_of_range("removeLast on an empty list");
        T last = v.back();
        v.pop_back();
        this->notifyListeners();
        changes_.addValue(ListChange<T>::removed({last}));
        return last;
    }

    void removeRange(std::size_t start, std::size_t end)
    {
        this->checkDepends();
        auto& v = content();
        // Together the two tests bound start as well. The range is half-open: 1..3 of [a, b, c, d]
        // removes b and c, while start == end removes nothing but still notifies.
        if (start > end || end > v.size())
            throw std::out_of_range("removeRange " + std::to_string(start) + ".." + std::to_string(end) +
                                    " of a list of " + std::to_string(v.size()));
        std::vector<T> removed(v.begin() + static_cast<std::ptrdiff_t>(start),
                               v.begin() + static_cast<std::ptrdiff_t>(end));
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(start), v.begin() + static_cast<std::ptrdiff_t>(end));
        this->notifyListeners();
        changes_.addValue(ListChange<T>::removed(std::move(removed)));
    }

    // Works in two passes, first copying the matches for the record, then erasing them. The test
    // therefore runs twice per item and must answer the same both times, or record and list
    // disagree; it must not modify the list either.
    void removeWhere(const std::function<bool(const T&)>& test)
    {
        this->checkDepends();
        auto& v = content();
        std::vector<T> removed;
        for (const T& item : v)
            if (test(item))
                removed.push_back(item);
        v.erase(std::remove_if(v.begin(), v.end(), [&](const T& item) { return test(item); }), v.end());
        this->notifyListeners();
        changes_.addValue(ListChange<T>::removed(std::move(removed)));
    }

    void clear()
    {
        this->checkDepends();
        std::vector<T> removed;
        // The swap empties the list and hands its whole buffer to the record without copying an
        // element.
        removed.swap(content());
        this->notifyListeners();
        changes_.addValue(ListChange<T>::removed(std::move(removed)));
    }

    // Index assignment: notifies value listeners, records no change.
    void set(std::size_t index, T item)
    {
        this->checkDepends();
        // The limit is the size itself, so this replaces existing elements and cannot append.
        checkIndex(index, content().size());
        content()[index] = std::move(item);
        this->notifyListeners();
    }

    void addListenerChange(const ChangeCallback& callback) override { changes_.addListenerValue(callback); }
    void removeListenerChange(const CallbackKey& key) override { changes_.removeListener(key); }
    void removeListenerChange(const ChangeCallback& callback) { changes_.removeListener(callback.key()); }

    void dispose() override
    {
        // The change queue is an observable of its own and needs its own dispose; records still
        // pending then are not delivered.
        Base::dispose();
        changes_.dispose();
    }

private:
    std::vector<T>& content() { return this->mutableValue(); }

    // The limit is exclusive, so a limit of 0 refuses every index.
    static void checkIndex(std::size_t index, std::size_t limit)
    {
        if (index >= limit)
            throw std::out_of_range("index " + std::to_string(index) + " out of range 0.." +
                                    std::to_string(limit));
    }

    ObservableValue<ListChange<T>> changes_;
};

} // namespace vandrel
