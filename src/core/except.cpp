/*
 * Creates, logs and describes errors. Constructing an Except ends in logCreation(), which chooses
 * the level and writes toString(); copying one logs nothing. toString() and describeException()
 * call each other, so a chain of sources is written out nested, one inside the next. wrap() turns
 * any thrown object into an Except, and from() reads it back out of the pointer.
 */
#include "core/except.h"

#include "core/logger.h"

namespace vandrel {

namespace {

std::string orNull(const std::optional<std::string>& value)
{
    return value ? *value : "null";
}

} // namespace

// Rethrows the error to learn its type. The Except handler has to stand before the one for
// std::exception, its base, or it would never be reached.
std::string describeException(const std::exception_ptr& error)
{
    if (!error)
        return "null";
    try {
        std::rethrow_exception(error);
    } catch (const Except& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s;
    } catch (...) {
        return "unknown error";
    }
}

std::string errorMessage(const std::exception& error)
{
    // An Except's what() is the full toString() record, so the short texts are tried here instead.
    if (const auto* except = dynamic_cast<const Except*>(&error))
        return except->message().value_or(except->debug().value_or(except->code().value_or("unknown error")));
    return error.what();
}

std::string errorMessage(const std::exception_ptr& error)
{
    if (!error)
        return "null";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorMessage(e);
    } catch (...) {
        return describeException(error);
    }
}

Except::Except(std::optional<std::string> code, std::optional<std::string> debug, std::exception_ptr source,
               std::optional<StackTrace> stackTrace, std::optional<std::string> message)
    : code_(std::move(code)), message_(std::move(message)), stackTrace_(std::move(stackTrace)),
      source_(std::move(source)), debug_(std::move(debug)), expected_(false)
{
    logCreation();
}

Except::Except(Expected, std::optional<std::string> code, std::optional<std::string> message)
    : code_(std::move(code)), message_(std::move(message)), expected_(true)
{
    logCreation();
}

Except::Except(Routine, std::optional<std::string> code, std::optional<std::string> message)
    : code_(std::move(code)), message_(std::move(message)), expected_(true)
{
    logCreation(true);
}

Except Except::expected(std::string code, std::string message)
{
    return Except(Expected{}, std::move(code), std::move(message));
}

void Except::logCreation(bool routine) const
{
    // Tested first because a routine error also has expected_ set and would otherwise be logged as
    // a warning.
    if (routine)
        Logger::global().log(LogLevel::debug, toString());
    else if (expected_)
        Logger::w(toString());
    else
        Logger::e(toString());
}

std::string Except::toString() const
{
    return "Except(code: " + orNull(code_) + ", expected: " + (expected_ ? "true" : "false") +
           ", message: " + orNull(message_) + ", debug: " + orNull(debug_) +
           ", source: " + (source_ ? describeException(source_) : "null") + ")";
}

// The returned pointer is into whatText_, so it holds until the next what() on this object or the
// object's end. Should building the text throw, a literal is returned, as noexcept demands.
const char* Except::what() const noexcept
{
    try {
        whatText_ = toString();
        return whatText_.c_str();
    } catch (...) {
        return "Except";
    }
}

// Sources are equal only when both point to the same exception object; equal texts are not enough.
bool Except::operator==(const Except& other) const
{
    return code_ == other.code_ && source_ == other.source_ && message_ == other.message_ &&
           stackTrace_ == other.stackTrace_ && debug_ == other.debug_ && expected_ == other.expected_;
}

// `error` must hold an exception. An Except comes back as the same pointer, so its derived type is
// kept and nothing is logged again; a new one is logged at error level.
std::exception_ptr Except::wrap(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Except&) {
        return error;
    } catch (...) {
        return std::make_exception_ptr(
            Except(std::nullopt, describeException(error), error, StackTrace::capture(2), std::nullopt));
    }
}

// Anything other than an Except is thrown on to the caller.
const Except& Except::from(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Except& e) {
        return e;
    }
}

} // namespace vandrel
