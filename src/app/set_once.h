#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace vandrel {

// A value that is set exactly once: reading it before, or setting it a second time, is a
// programming error and throws.
template <class T>
class SetOnce {
public:
    explicit SetOnce(std::string name) : name_(std::move(name)) {}

    void set(std::shared_ptr<T> value)
    {
        if (value_)
            throw std::logic_error(name_ + " is already set");
        if (!value)
            throw std::logic_error(name_ + " cannot be set to none");
        value_ = std::move(value);
    }
    T& get() const
    {
        if (!value_)
            throw std::logic_error(name_ + " is read before it is set");
        return *value_;
    }
    const std::shared_ptr<T>& shared() const
    {
        get();
        return value_;
    }
    bool isSet() const { return value_ != nullptr; }

private:
    std::string name_;
    std::shared_ptr<T> value_;
};

} // namespace vandrel
