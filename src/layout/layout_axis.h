#pragma once

#include <array>
#include <optional>
#include <string>

namespace vandrel {

// The direction in which a group lays its children out one after another.
enum class Axis { horizontal, vertical };

inline constexpr std::array<Axis, 2> allAxes = {Axis::horizontal, Axis::vertical};

constexpr Axis opposite(Axis axis)
{
    return axis == Axis::horizontal ? Axis::vertical : Axis::horizontal;
}

constexpr const char* name(Axis axis)
{
    return axis == Axis::horizontal ? "horizontal" : "vertical";
}

// How a panel's own content lines up along its item's axis.
enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };

inline constexpr std::array<MainAxisAlignment, 6> allMainAxisAlignments = {
    MainAxisAlignment::start,        MainAxisAlignment::end,         MainAxisAlignment::center,
    MainAxisAlignment::spaceBetween, MainAxisAlignment::spaceAround, MainAxisAlignment::spaceEvenly,
};

constexpr const char* name(MainAxisAlignment alignment)
{
    constexpr std::array<const char*, 6> names = {"start",        "end",         "center",
                                                  "spaceBetween", "spaceAround", "spaceEvenly"};
    return names[static_cast<std::size_t>(alignment)];
}

} // namespace vandrel
