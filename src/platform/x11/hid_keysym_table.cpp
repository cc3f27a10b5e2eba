/*
 * Translates between USB HID keyboard usages and X keysyms in both directions. Letters, digits and
 * function keys are computed by offset, because both numberings run in step there, and the
 * remaining keys come from one table searched from the front. Both functions must keep the same
 * ranges, so that a usage turned into a keysym turns back into itself.
 */
#include "platform/x11/hid_keysym_table.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace vandrel {

namespace {

constexpr uint32_t kPage = 0x70000;

// Keys outside the runs of letters, digits and function keys below.
constexpr std::array<std::pair<uint32_t, uint32_t>, 58> kSingleKeys{{
    {0x28, XK_Return},      {0x29, XK_Escape},       {0x2a, XK_BackSpace},    {0x2b, XK_Tab},
    {0x2c, XK_space},       {0x2d, XK_minus},        {0x2e, XK_equal},        {0x2f, XK_bracketleft},
    {0x30, XK_bracketright}, {0x31, XK_backslash},   {0x33, XK_semicolon},    {0x34, XK_apostrophe},
    {0x35, XK_grave},       {0x36, XK_comma},        {0x37, XK_period},       {0x38, XK_slash},
    {0x39, XK_Caps_Lock},   {0x46, XK_Print},        {0x47, XK_Scroll_Lock},  {0x48, XK_Pause},
    {0x49, XK_Insert},      {0x4a, XK_Home},         {0x4b, XK_Prior},        {0x4c, XK_Delete},
    {0x4d, XK_End},         {0x4e, XK_Next},         {0x4f, XK_Right},        {0x50, XK_Left},
    {0x51, XK_Down},        {0x52, XK_Up},           {0x53, XK_Num_Lock},     {0x54, XK_KP_Divide},
    {0x55, XK_KP_Multiply}, {0x56, XK_KP_Subtract},  {0x57, XK_KP_Add},       {0x58, XK_KP_Enter},
    {0x59, XK_KP_1},        {0x5a, XK_KP_2},         {0x5b, XK_KP_3},         {0x5c, XK_KP_4},
    {0x5d, XK_KP_5},        {0x5e, XK_KP_6},         {0x5f, XK_KP_7},         {0x60, XK_KP_8},
    {0x61, XK_KP_9},        {0x62, XK_KP_0},         {0x63, XK_KP_Decimal},   {0x64, XK_less},
    {0x65, XK_Menu},        {0x67, XK_KP_Equal},     {0xe0, XK_Control_L},    {0xe1, XK_Shift_L},
    {0xe2, XK_Alt_L},       {0xe3, XK_Super_L},      {0xe4, XK_Control_R},    {0xe5, XK_Shift_R},
    {0xe6, XK_Alt_R},       {0xe7, XK_Super_R},
}};

} // namespace

std::optional<uint32_t> keysymForHidUsage(uint32_t usage)
{
    if ((usage & 0xffff0000u) != kPage)
        return std::nullopt; // e.g. Fn (0x12) sits outside the keyboard page: X never sees it
    const uint32_t code = usage & 0xffffu;
    // The offset within the run carries over: usage 0x70006 leaves code 0x06, and XK_a + 2 is
    // XK_c.
    if (code >= 0x04 && code <= 0x1d)
        return XK_a + (code - 0x04);
    if (code >= 0x1e && code <= 0x26)
        return XK_1 + (code - 0x1e);
    // HID places 0 after 9 while the keysyms place it before 1, so it cannot join the run above.
    if (code == 0x27)
        return XK_0;
    if (code >= 0x3a && code <= 0x45)
        return XK_F1 + (code - 0x3a);
    // HID numbers F13 to F24 apart from F1 to F12, hence a second run with its own base.
    if (code >= 0x68 && code <= 0x73)
        return XK_F13 + (code - 0x68);
    for (const auto& [hid, keysym] : kSingleKeys) {
        if (hid == code)
            return keysym;
    }
    return std::nullopt;
}

std::optional<uint32_t> hidUsageForKeysym(uint32_t keysym)
{
    // Capitals are folded to lower case first, as both come from one key: XK_C becomes XK_c and
    // gives 0x70006.
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym = keysym - XK_A + XK_a;
    if (keysym >= XK_a && keysym <= XK_z)
        return kPage + 0x04 + (keysym - XK_a);
    if (keysym >= XK_1 && keysym <= XK_9)
        return kPage + 0x1e + (keysym - XK_1);
    if (keysym == XK_0)
        return kPage + 0x27;
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return kPage + 0x3a + (keysym - XK_F1);
    if (keysym >= XK_F13 && keysym <= XK_F24)
        return kPage + 0x68 + (keysym - XK_F13);
    for (const auto& [hid, sym] : kSingleKeys) {
        if (sym == keysym)
            return kPage + hid;
    }
    // Other shifted symbols are not folded, so XK_exclam ends here although a US layout has it on
    // the 1 key.
    return std::nullopt;
}

} // namespace vandrel
