#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vandrel {

// A physical keyboard key, identified by its USB HID usage code: usage page 7 in the upper 16 bits,
// the key code in the lower 16 (A is 0x70004, PrintScreen 0x70046). Any code is accepted, whether
// or not a keyboard has such a key. Mapping the window system's key codes to usages is the job of
// the hot-key service and the key field.
struct PhysicalKey {
    std::int64_t usbHidUsage = 0;

    // A to Z.
    static constexpr PhysicalKey letter(char upper) { return {0x70004 + (upper - 'A')}; }
    // 1 to 9 and 0 of the main block.
    static constexpr PhysicalKey digit(int d) { return {d == 0 ? 0x70027 : 0x7001E + (d - 1)}; }
    // F1 to F12.
    static constexpr PhysicalKey function(int n) { return {0x7003A + (n - 1)}; }

    // The caption shown in key combinations ("A", "F5", "PrtScr", "→"); "?" for keys without one.
    QString shortName() const;
    // F1 to F12, PrintScreen and ScrollLock: keys that make a hot key on their own.
    bool isSpecialButton() const { return usbHidUsage >= 0x7003A && usbHidUsage <= 0x70047; }
    bool isPrimaryButton() const { return !isSpecialButton(); }

    // "PhysicalKey(usbHidUsage: 0x00070046)"
    std::string toString() const;

    bool operator==(const PhysicalKey&) const = default;
};

// Keys the program names.
namespace keys {
inline constexpr PhysicalKey enter{0x70028};
inline constexpr PhysicalKey escape{0x70029};
inline constexpr PhysicalKey space{0x7002C};
inline constexpr PhysicalKey capsLock{0x70039};
inline constexpr PhysicalKey printScreen{0x70046};
inline constexpr PhysicalKey scrollLock{0x70047};
inline constexpr PhysicalKey pause{0x70048};
inline constexpr PhysicalKey f13{0x70068};
inline constexpr PhysicalKey fn{0x12};
inline constexpr PhysicalKey controlLeft{0x700E0};
inline constexpr PhysicalKey shiftLeft{0x700E1};
inline constexpr PhysicalKey altLeft{0x700E2};
inline constexpr PhysicalKey metaLeft{0x700E3};
inline constexpr PhysicalKey controlRight{0x700E4};
inline constexpr PhysicalKey shiftRight{0x700E5};
inline constexpr PhysicalKey altRight{0x700E6};
inline constexpr PhysicalKey metaRight{0x700E7};
} // namespace keys

} // namespace vandrel

template <>
struct std::hash<vandrel::PhysicalKey> {
    std::size_t operator()(const vandrel::PhysicalKey& k) const { return std::hash<std::int64_t>{}(k.usbHidUsage); }
};
