#pragma once

#include "core/di/singleton_registry.h"

#include <functional>
#include <memory>
#include <utility>

namespace vandrel {

template <class T>
using DiBuilderFunction = std::function<std::shared_ptr<T>()>;

// A new object at every request.
template <class T>
class DiProviderFactoryBuilder {
public:
    explicit DiProviderFactoryBuilder(DiBuilderFunction<T> builder) : builder_(std::move(builder)) {}

    std::shared_ptr<T> get() const { return builder_(); }

private:
    DiBuilderFunction<T> builder_;
};

// One object per builder, made at the first request (and at every request while the builder
// function has given none).
template <class T>
class DiProviderBuilder {
public:
    explicit DiProviderBuilder(DiBuilderFunction<T> builder) : builder_(std::move(builder)) {}

    std::shared_ptr<T> get()
    {
        if (!cached_)
            cached_ = builder_();
        return cached_;
    }

private:
    DiBuilderFunction<T> builder_;
    std::shared_ptr<T> cached_;
};

// One object per type T in the registry of the window, shared by every singleton builder of T that
// uses that registry. The registry must outlive the builder (both belong to the window's
// configuration).
template <class T>
class DiProviderSingletonBuilder {
public:
    DiProviderSingletonBuilder(SingletonRegistry& registry, DiBuilderFunction<T> builder)
        : registry_(&registry), builder_(std::move(builder))
    {
    }

    std::shared_ptr<T> get() const { return registry_->getOrCreate<T>(builder_); }

private:
    SingletonRegistry* registry_;
    DiBuilderFunction<T> builder_;
};

} // namespace vandrel
