#pragma once

#include "core/json.h"

#include <optional>

namespace vandrel {

// write(value) for a present value, null for an absent one.
template <class T, class F>
JsonValue orNull(const std::optional<T>& value, F write)
{
    return value ? JsonValue(write(*value)) : JsonValue(nullptr);
}

} // namespace vandrel
