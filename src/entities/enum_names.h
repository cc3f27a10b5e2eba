#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace vandrel {

// The value of an enumeration whose name(value) is `text`, exactly; none for any other text.
template <class E, std::size_t N>
std::optional<E> enumFromName(const std::array<E, N>& values, const std::string& text)
{
    for (E value : values)
        if (text == name(value))
            return value;
    return std::nullopt;
}

} // namespace vandrel
