#pragma once

#include <cstdint>
#include <optional>

namespace vandrel {

// The USB HID usage (keyboard page 7 in the upper 16 bits: A is 0x70004) of the physical key behind
// an X key code, as the X server's evdev driver numbers keys (the Linux key code plus 8). None for
// key codes without a key on the keyboard page (Fn never reaches the X server at all).
std::optional<uint32_t> hidUsageForX11Keycode(uint32_t keycode);

} // namespace vandrel
