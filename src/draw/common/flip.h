/*
 * Wraps a mirroring flag as a value type: flip() returns the opposite as a new object, and
 * equality and hashing read the same bool, so equal flips hash alike.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace vandrel {

// Whether one axis of a transform is mirrored. Immutable; compares by value.
class Flip {
public:
    constexpr Flip() = default;
    // Explicit, so a bare bool never turns into a Flip unasked.
    constexpr explicit Flip(bool value) : value_(value) {}

    constexpr bool value() const { return value_; }
    constexpr Flip flip() const { return Flip(!value_); }
    constexpr bool operator==(const Flip&) const = default;

    std::size_t hash() const { return std::hash<bool>{}(value_); }
    // "Flip(true)"
    std::string toString() const { return std::string("Flip(") + (value_ ? "true" : "false") + ")"; }

private:
    bool value_ = false;
};

inline std::ostream& operator<<(std::ostream& os, const Flip& f)
{
    return os << f.toString();
}

} // namespace vandrel

// Lets Flip serve as a key in the standard unordered containers.
template <>
struct std::hash<vandrel::Flip> {
    std::size_t operator()(const vandrel::Flip& f) const { return f.hash(); }
};
