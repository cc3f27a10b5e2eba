#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace vandrel {

// A failure of the X server or of our use of it. This layer sits below the core, so it has an error
// type of its own; the areas that call it turn it into the application's error with the same code
// and text (screen_capture/x11_errors.h).
class X11Error : public std::runtime_error {
public:
    explicit X11Error(const std::string& message) : X11Error("X11Except", message) {}

    // The code the application's error carries.
    const std::string& code() const { return code_; }

protected:
    X11Error(std::string code, const std::string& message) : std::runtime_error(message), code_(std::move(code)) {}

private:
    std::string code_;
};

// Another X client already grabs the combination (BadAccess).
class X11KeyInUseError : public X11Error {
public:
    X11KeyInUseError() : X11Error("X11KeyInUseExcept", "The key combination is held by another program") {}
};

// The keyboard map has no key for the keysym.
class X11KeyNotMappedError : public X11Error {
public:
    X11KeyNotMappedError() : X11Error("X11KeyNotMappedExcept", "No key of the keyboard produces this key") {}
};

} // namespace vandrel
