#include "platform/x11/x11_key_codes.h"

#include <gtest/gtest.h>

#include <optional>

namespace vandrel {
namespace {

// X key codes as the evdev driver numbers them (Linux key code + 8) and the key's HID usage.
TEST(X11KeyCodes, MapsTheKeyboardsKeysToTheirUsages)
{
    const struct {
        uint32_t keycode;
        std::optional<uint32_t> usage;
    } cases[] = {
        {38, 0x70004},          // A
        {39, 0x70016},          // S: letters follow the keyboard's rows, not the alphabet
        {19, 0x70027},          // 0 after 9
        {71, 0x7003e},          // F5
        {96, 0x70045},          // F12 sits apart from F1..F10
        {107, 0x70046},         // Print Screen
        {78, 0x70047},          // Scroll Lock
        {66, 0x70039},          // Caps Lock
        {37, 0x700e0},          // left Control
        {105, 0x700e4},         // right Control
        {134, 0x700e7},         // right Super
        {114, 0x7004f},         // Right arrow
        {90, 0x70062},          // keypad 0
        {7, std::nullopt},      // below the evdev offset
        {8, std::nullopt},      // Linux reserves code 0
        {255, std::nullopt},    // no key of the keyboard page
        {100000, std::nullopt}, // out of range
    };
    for (const auto& c : cases)
        EXPECT_EQ(hidUsageForX11Keycode(c.keycode), c.usage) << "keycode " << c.keycode;
}

} // namespace
} // namespace vandrel
