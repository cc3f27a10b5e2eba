#pragma once

#include <cstdint>
#include <optional>

namespace vandrel {

// A physical key as the USB HID usage code of the keyboard page (page 7 in the upper 16 bits:
// PrintScreen is 0x70046) and the X keysym that the same key carries in the base level of a
// US layout. One table serves both directions.
std::optional<uint32_t> keysymForHidUsage(uint32_t usage);
std::optional<uint32_t> hidUsageForKeysym(uint32_t keysym);

} // namespace vandrel
