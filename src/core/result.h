#pragma once

#include "core/except.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace vandrel {

// The value of an action that delivers nothing.
struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T>
struct ResultSuccess {
    std::optional<T> value;
};

// Holds the thrown Except itself, so the caller receives the very object that was raised.
class ResultError {
public:
    explicit ResultError(std::exception_ptr error) : error_(Except::wrap(std::move(error))) {}
    template <class E>
        requires std::is_base_of_v<Except, E>
    explicit ResultError(const E& except) : error_(std::make_exception_ptr(except))
    {
    }

    const Except& except() const { return Except::from(error_); }
    const std::exception_ptr& error() const { return error_; }

private:
    std::exception_ptr error_;
};

struct ResultCancel {};

template <class T>
class Result;

namespace detail {
template <class From, class To>
std::optional<To> castValue(const std::optional<From>& value)
{
    if (!value)
        return std::nullopt;
    if constexpr (std::is_convertible_v<const From&, To>) {
        return To(*value);
    } else if constexpr (requires { std::dynamic_pointer_cast<typename To::element_type>(*value); }) {
        auto cast = std::dynamic_pointer_cast<typename To::element_type>(*value);
        if (!cast)
            return std::nullopt;
        return To(cast);
    } else {
        return std::nullopt;
    }
}
} // namespace detail

// The outcome of an asynchronous action: success (with a value or none), error or cancel.
template <class T>
class Result {
public:
    using ValueType = T;
    using Variant = std::variant<ResultSuccess<T>, ResultError, ResultCancel>;

    Result(ResultSuccess<T> success) : v_(std::move(success)) {} // NOLINT: implicit by design
    Result(ResultError error) : v_(std::move(error)) {}          // NOLINT
    Result(ResultCancel cancel) : v_(cancel) {}                  // NOLINT

    static Result success(T value) { return Result(ResultSuccess<T>{std::move(value)}); }
    static Result successEmpty() { return Result(ResultSuccess<T>{std::nullopt}); }
    static Result error(std::exception_ptr error) { return Result(ResultError(std::move(error))); }
    template <class E>
        requires std::is_base_of_v<Except, E>
    static Result error(const E& except)
    {
        return Result(ResultError(except));
    }
    static Result cancel() { return Result(ResultCancel{}); }

    bool isSuccess() const { return std::holds_alternative<ResultSuccess<T>>(v_); }
    bool isError() const { return std::holds_alternative<ResultError>(v_); }
    bool isCancel() const { return std::holds_alternative<ResultCancel>(v_); }

    // The success value, when this is a success that carries one.
    const std::optional<T>& value() const
    {
        static const std::optional<T> none;
        return isSuccess() ? std::get<ResultSuccess<T>>(v_).value : none;
    }
    const Except& except() const { return std::get<ResultError>(v_).except(); }
    const ResultError& errorCase() const { return std::get<ResultError>(v_); }
    const Variant& variant() const { return v_; }

    // Calls the callback of the case at hand.
    template <class C, class E, class S>
    auto when(C&& onCancel, E&& onError, S&& onSuccess) const
    {
        if (isSuccess())
            return onSuccess(value());
        if (isError())
            return onError(except());
        return onCancel();
    }

    // The same outcome as a result of R; a success keeps its value only when it is an R.
    template <class R>
    Result<R> cast() const
    {
        if (isSuccess())
            return Result<R>(ResultSuccess<R>{detail::castValue<T, R>(value())});
        if (isError())
            return Result<R>(errorCase());
        return Result<R>::cancel();
    }

private:
    Variant v_;
};

} // namespace vandrel
