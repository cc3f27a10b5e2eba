#pragma once

#include "core/stack_trace.h"

#include <exception>
#include <optional>
#include <string>

namespace vandrel {

// The application's error. Creating one logs it: at error level, or at warning level for an
// expected failure (a missing file or folder). An outcome the program brings about itself (a call to
// a window it has just closed) is expected and logged at debug level only. Failure classes derive
// from it and carry their class name as their code.
class Except : public std::exception {
public:
    Except(std::optional<std::string> code, std::optional<std::string> debug, std::exception_ptr source,
           std::optional<StackTrace> stackTrace, std::optional<std::string> message = std::nullopt);

    static Except expected(std::string code, std::string message);

    Except(const Except&) = default;
    Except& operator=(const Except&) = default;
    ~Except() override = default;

    const std::optional<std::string>& code() const { return code_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::optional<StackTrace>& stackTrace() const { return stackTrace_; }
    std::exception_ptr source() const { return source_; }
    const std::optional<std::string>& debug() const { return debug_; }
    bool isExpected() const { return expected_; }

    // "Except(code: …, expected: …, message: …, debug: …, source: …)"; absent fields read null.
    std::string toString() const;
    const char* what() const noexcept override;

    bool operator==(const Except& other) const;

    // Wraps whatever was thrown: an Except passes unchanged, anything else becomes a new Except
    // with the error's text as debug and the error as source.
    static std::exception_ptr wrap(std::exception_ptr error);
    // The Except inside a wrapped error (the very object that was thrown).
    static const Except& from(const std::exception_ptr& error);

protected:
    struct Expected {};
    struct Routine {};
    Except(Expected, std::optional<std::string> code, std::optional<std::string> message);
    Except(Routine, std::optional<std::string> code, std::optional<std::string> message);

private:
    void logCreation(bool routine = false) const;

    std::optional<std::string> code_;
    std::optional<std::string> message_;
    std::optional<StackTrace> stackTrace_;
    std::exception_ptr source_;
    std::optional<std::string> debug_;
    bool expected_ = false;
    mutable std::string whatText_;
};

// Base of the failures raised by the entities and services.
class AppExcept : public Except {
public:
    static AppExcept expected(std::string code, std::string message)
    {
        return AppExcept(Expected{}, std::move(code), std::move(message));
    }
    AppExcept(std::string code, std::string message, std::exception_ptr source = nullptr)
        : Except(std::move(code), std::nullopt, source, std::nullopt, std::move(message))
    {
    }

protected:
    AppExcept(Expected tag, std::optional<std::string> code, std::optional<std::string> message)
        : Except(tag, std::move(code), std::move(message))
    {
    }
    AppExcept(Routine tag, std::optional<std::string> code, std::optional<std::string> message)
        : Except(tag, std::move(code), std::move(message))
    {
    }
};

class DirectoryNotCreatedExcept : public AppExcept {
public:
    DirectoryNotCreatedExcept() : AppExcept(Expected{}, "DirectoryNotCreatedExcept", "Directory not created") {}
};

// Text of any thrown object, for logs and debug fields.
std::string describeException(const std::exception_ptr& error);
// The text of a caught error where a person reads it (a failure message, a log line): an Except's
// message (else its debug text, else its code), anything else's what().
std::string errorMessage(const std::exception& error);
// The same of any thrown object (describeException for what is no std::exception).
std::string errorMessage(const std::exception_ptr& error);

} // namespace vandrel
