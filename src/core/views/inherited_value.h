#pragma once

#include "core/views/single_child_view.h"

#include <QPointer>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vandrel {

class RebuildableView;

// Thrown when a view looks up a scoped value that no view above it provides.
class MissingInheritedValueException : public std::logic_error {
public:
    explicit MissingInheritedValueException(const std::type_info& type);
};

// The untyped part of a scoped value: the child and the views that depend on the value.
class InheritedValueBase : public SingleChildView {
    Q_OBJECT
public:
    explicit InheritedValueBase(std::unique_ptr<QWidget> child, QWidget* parent = nullptr);
    ~InheritedValueBase() override;

    void setChild(std::unique_ptr<QWidget> child) { replaceChild(std::move(child)); }

    // Registers a view to rebuild whenever the value is replaced; registering twice is harmless.
    void addDependent(RebuildableView* view);
    std::size_t dependentCount() const;

protected:
    // Every replacement counts as a change: the dependents rebuild even for an equal value.
    void notifyDependents();

private:
    std::vector<QPointer<RebuildableView>> dependents_;
};

// Provides a value to every view below it. Readers find the nearest provider of their type by
// walking up the parent widgets from their context; the value is held shared, so an interface
// type (the window's configuration) can be provided too.
template <class T>
class InheritedValue : public InheritedValueBase {
public:
    explicit InheritedValue(std::shared_ptr<T> value, std::unique_ptr<QWidget> child = nullptr,
                            QWidget* parent = nullptr)
        : InheritedValueBase(std::move(child), parent), value_(checked(std::move(value)))
    {
    }

    template <class U = T>
        requires std::is_copy_constructible_v<U>
    explicit InheritedValue(const T& value, std::unique_ptr<QWidget> child = nullptr, QWidget* parent = nullptr)
        : InheritedValue(std::make_shared<T>(value), std::move(child), parent)
    {
    }

    T& value() const { return *value_; }
    const std::shared_ptr<T>& shared() const { return value_; }

    // Replaces the value and rebuilds every view that depends on it. None is refused and keeps the
    // value there is.
    void setValue(std::shared_ptr<T> value)
    {
        value_ = checked(std::move(value));
        notifyDependents();
    }
    template <class U = T>
        requires std::is_copy_constructible_v<U>
    void setValue(const T& value)
    {
        setValue(std::make_shared<T>(value));
    }

    // The nearest provider of T at or above the context, or none.
    static InheritedValue* of(const QWidget* context)
    {
        for (const QWidget* w = context; w; w = w->parentWidget())
            if (auto* provider = dynamic_cast<const InheritedValue*>(w))
                return const_cast<InheritedValue*>(provider);
        return nullptr;
    }

private:
    static std::shared_ptr<T> checked(std::shared_ptr<T> value)
    {
        if (!value)
            throw std::invalid_argument("An InheritedValue needs a value");
        return value;
    }

    std::shared_ptr<T> value_;
};

namespace detail {
// The nearest rebuildable view at or above the context and below the provider.
RebuildableView* nearestRebuildable(QWidget* context, const QWidget* provider);
} // namespace detail

// The value of the nearest InheritedValue<T> above the context, without depending on it.
template <class T>
T& get(const QWidget* context)
{
    auto* provider = InheritedValue<T>::of(context);
    if (!provider)
        throw MissingInheritedValueException(typeid(T));
    return provider->value();
}

// The same value; the nearest rebuildable view around the reader rebuilds whenever the provider's
// value is replaced.
template <class T>
T& depends(QWidget* context)
{
    auto* provider = InheritedValue<T>::of(context);
    if (!provider)
        throw MissingInheritedValueException(typeid(T));
    if (RebuildableView* view = detail::nearestRebuildable(context, provider))
        provider->addDependent(view);
    return provider->value();
}

} // namespace vandrel
