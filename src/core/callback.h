#pragma once

#include "core/hash_combine.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace vandrel {

// Gives an object a token whose weak references expire when the object is destroyed. Queued work,
// dependency sets and bound callbacks check it before they call into the object.
class LifeTracked {
public:
    LifeTracked() : token_(std::make_shared<char>(0)) {}
    // A copy is a new object with a life of its own.
    LifeTracked(const LifeTracked&) : token_(std::make_shared<char>(0)) {}
    LifeTracked& operator=(const LifeTracked&) { return *this; }
    virtual ~LifeTracked() = default;

    std::weak_ptr<const void> lifeToken() const { return token_; }

private:
    std::shared_ptr<const char> token_;
};

// The identity of a callback: the receiver and the operation. Binding the same member function of
// the same object twice gives equal keys; a lambda gets a tag of its own and equals only itself.
struct CallbackKey {
    const void* receiver = nullptr;
    const void* tag = nullptr;

    bool operator==(const CallbackKey&) const = default;
    std::size_t hash() const
    {
        return hashCombine(reinterpret_cast<std::size_t>(receiver), reinterpret_cast<std::size_t>(tag));
    }
};

struct CallbackKeyHash {
    std::size_t operator()(const CallbackKey& k) const { return k.hash(); }
};

namespace detail {

template <auto Method>
struct MethodTag {
    static constexpr char id = 0;
};

template <class M>
struct MethodTraits;
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Class = C;
    using Signature = R(A...);
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const> {
    using Class = C;
    using Signature = R(A...);
};

} // namespace detail

template <class Signature>
class Callback;

class ObservableCore;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;

    // Any callable becomes a callback with an identity of its own; copies of it share that identity.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_r_v<R, F&, Args...>)
    Callback(F&& fn) // NOLINT(google-explicit-constructor): lambdas convert where a callback is asked
        : fn_(std::make_shared<const std::function<R(Args...)>>(std::forward<F>(fn)))
    {
        key_ = {nullptr, fn_.get()};
    }

    // Binds a member function to an object. When the object is LifeTracked or a QObject, the call is
    // skipped once it has been destroyed. A binding allocates nothing (listeners are bound by the
    // thousand when a drawing is built).
    template <auto Method, class C>
    static Callback bind(C* object)
    {
        Callback cb;
        cb.key_ = {static_cast<const void*>(object), &detail::MethodTag<Method>::id};
        if constexpr (std::is_base_of_v<QObject, C> && !std::is_base_of_v<LifeTracked, C>) {
            QPointer<C> guard(object);
            cb.fn_ = std::make_shared<const std::function<R(Args...)>>([object, guard](Args... args) -> R {
                if (guard.isNull())
                    return R();
                return (object->*Method)(std::forward<Args>(args)...);
            });
        } else {
            cb.object_ = const_cast<void*>(static_cast<const void*>(object));
            cb.invoke_ = [](void* target, Args... args) -> R {
                return (static_cast<C*>(target)->*Method)(std::forward<Args>(args)...);
            };
            if constexpr (std::is_base_of_v<LifeTracked, C>) {
                cb.alive_ = object->lifeToken();
                cb.tracked_ = true;
            }
        }
        return cb;
    }

    R operator()(Args... args) const
    {
        if (invoke_) {
            if (tracked_ && alive_.expired())
                return R();
            return invoke_(object_, std::forward<Args>(args)...);
        }
        return (*fn_)(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return invoke_ != nullptr || fn_ != nullptr; }

    const CallbackKey& key() const { return key_; }
    std::size_t hash() const { return key_.hash(); }
    bool operator==(const Callback& other) const { return key_ == other.key_; }

private:
    // Keeps a listener's parts in its own compact form.
    friend class ObservableCore;

    // A bound member function: the object and a plain function that calls the member on it.
    R (*invoke_)(void*, Args...) = nullptr;
    void* object_ = nullptr;
    std::weak_ptr<const void> alive_;
    bool tracked_ = false;
    // Any other callable; its address is the callback's identity.
    std::shared_ptr<const std::function<R(Args...)>> fn_;
    CallbackKey key_;
};

using VoidCallback = Callback<void()>;

// bind<&Widget::changed>(this): a callback with the identity (this, &Widget::changed).
template <auto Method, class C>
auto bind(C* object)
{
    using Signature = typename detail::MethodTraits<decltype(Method)>::Signature;
    return Callback<Signature>::template bind<Method>(object);
}

} // namespace vandrel
