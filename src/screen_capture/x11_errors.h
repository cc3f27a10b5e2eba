#pragma once

#include "core/except.h"
#include "platform/x11/x11_error.h"

#include <utility>

namespace vandrel {

// Runs a call into the X11 layer; its failure becomes the application's error with the same code and
// text.
template <class F>
decltype(auto) withAppErrors(F&& call)
{
    try {
        return std::forward<F>(call)();
    } catch (const X11Error& error) {
        throw AppExcept(error.code(), error.what());
    }
}

} // namespace vandrel
