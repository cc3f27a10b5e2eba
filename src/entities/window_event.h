#pragma once

#include "core/json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrel {

// A message another window of the program sent to this one over the multi-window channel.
struct WindowEvent {
    // Not sent by a window: the platform's notice that a window this one made has gone (the id is
    // that window's). Windows can only send "captureResult".
    static constexpr std::string_view windowClosed = "windowClosed";

    // The sending window's id.
    std::int64_t id = 0;
    std::string methodName;
    // Whatever the channel carried: null, a boolean, a number, a text, or lists and maps of these.
    JsonValue arguments;

    // "WindowEvent(id: 1, methodName: captureResult)"; the arguments are left out.
    std::string toString() const
    {
        return "WindowEvent(id: " + std::to_string(id) + ", methodName: " + methodName + ")";
    }

    bool operator==(const WindowEvent&) const = default;
};

} // namespace vandrel
