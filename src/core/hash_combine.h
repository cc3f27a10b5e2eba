#pragma once

#include <cstddef>
#include <functional>

namespace vandrel {

// Mixes the hash of one more field into a running seed.
inline std::size_t hashCombine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// The combined hash of several fields, in order.
template <class... T>
std::size_t hashFields(const T&... fields)
{
    std::size_t seed = 0;
    ((seed = hashCombine(seed, std::hash<T>{}(fields))), ...);
    return seed;
}

} // namespace vandrel
