#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace vandrel {

// A list that keeps its first N elements inside itself and moves to the heap only past them: for
// the many small lists of which most hold one or two elements (the listeners of an observable), so
// that building a drawing does not pay one or more heap blocks per list. Keeps order; neither
// copied nor moved (its owners are not either).
template <class T, std::size_t N>
class SmallVector {
    static_assert(N > 0, "an inline capacity of at least one");

public:
    SmallVector() = default;
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;
    ~SmallVector()
    {
        clear();
        if (!isInline())
            std::allocator<T>().deallocate(data_, capacity_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void push_back(T value)
    {
        if (size_ == capacity_)
            grow();
        std::construct_at(data_ + size_, std::move(value));
        ++size_;
    }

    // Removes the element at `index`, keeping the order of the rest.
    void erase(std::size_t index)
    {
        std::move(data_ + index + 1, data_ + size_, data_ + index);
        --size_;
        std::destroy_at(data_ + size_);
    }

    // Keeps the heap block, if any, for the elements added next.
    void clear()
    {
        std::destroy(data_, data_ + size_);
        size_ = 0;
    }

private:
    bool isInline() const { return data_ == inlineData(); }
    T* inlineData() { return std::launder(reinterpret_cast<T*>(inline_)); }
    const T* inlineData() const { return std::launder(reinterpret_cast<const T*>(inline_)); }

    void grow()
    {
        const std::uint32_t capacity = capacity_ * 2;
        T* data = std::allocator<T>().allocate(capacity);
        std::uninitialized_move(data_, data_ + size_, data);
        std::destroy(data_, data_ + size_);
        if (!isInline())
            std::allocator<T>().deallocate(data_, capacity_);
        data_ = data;
        capacity_ = capacity;
    }

    T* data_ = inlineData();
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
    alignas(T) unsigned char inline_[N * sizeof(T)];
};

} // namespace vandrel
