#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace vandrel {

// The objects that singleton builders share, one per type. One registry belongs to one window
// (its configuration owns it), so every window has its own singletons; it is never emptied.
class SingletonRegistry {
public:
    SingletonRegistry() = default;
    SingletonRegistry(const SingletonRegistry&) = delete;
    SingletonRegistry& operator=(const SingletonRegistry&) = delete;

    template <class T>
    std::shared_ptr<T> find() const
    {
        auto it = objects_.find(std::type_index(typeid(T)));
        return it == objects_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    // The object registered for T; when there is none, create() runs and a result other than none
    // is registered.
    template <class T, class F>
    std::shared_ptr<T> getOrCreate(F&& create)
    {
        if (auto existing = find<T>())
            return existing;
        std::shared_ptr<T> made = std::forward<F>(create)();
        // create() may have registered T itself (through a nested builder): keep the first.
        if (auto existing = find<T>())
            return existing;
        if (made)
            objects_.emplace(std::type_index(typeid(T)), made);
        return made;
    }

    std::size_t size() const { return objects_.size(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> objects_;
};

} // namespace vandrel
