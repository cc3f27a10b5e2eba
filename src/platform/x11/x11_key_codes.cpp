/*
 * Turns an X key code into the HID usage of the physical key, whatever the keyboard layout. A list
 * of pairs is expanded at compile time into an array indexed by Linux key code, so a lookup is a
 * range check, a subtraction and one array read. For example, X key code 38 minus 8 is 30, which
 * is KEY_A; its usage 0x04 becomes 0x70004.
 */
#include "platform/x11/x11_key_codes.h"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace vandrel {

namespace {

// Usages in the tables below are stored without the page, which lets them fit in 16 bits; the
// lookup adds it at the end.
constexpr uint32_t kKeyboardPage = 0x70000;
// The X server's evdev driver shifts Linux key codes by 8 (X reserves key codes below 8).
constexpr uint32_t kEvdevOffset = 8;

// Linux key code and keyboard-page usage of each key the keyboard page has.
constexpr std::array<std::pair<uint16_t, uint16_t>, 122> kKeys{{
    {KEY_A, 0x04},          {KEY_B, 0x05},          {KEY_C, 0x06},          {KEY_D, 0x07},
    {KEY_E, 0x08},          {KEY_F, 0x09},          {KEY_G, 0x0a},          {KEY_H, 0x0b},
    {KEY_I, 0x0c},          {KEY_J, 0x0d},          {KEY_K, 0x0e},          {KEY_L, 0x0f},
    {KEY_M, 0x10},          {KEY_N, 0x11},          {KEY_O, 0x12},          {KEY_P, 0x13},
    {KEY_Q, 0x14},          {KEY_R, 0x15},          {KEY_S, 0x16},          {KEY_T, 0x17},
    {KEY_U, 0x18},          {KEY_V, 0x19},          {KEY_W, 0x1a},          {KEY_X, 0x1b},
    {KEY_Y, 0x1c},          {KEY_Z, 0x1d},          {KEY_1, 0x1e},          {KEY_2, 0x1f},
    {KEY_3, 0x20},          {KEY_4, 0x21},          {KEY_5, 0x22},          {KEY_6, 0x23},
    {KEY_7, 0x24},          {KEY_8, 0x25},          {KEY_9, 0x26},          {KEY_0, 0x27},
    {KEY_ENTER, 0x28},      {KEY_ESC, 0x29},        {KEY_BACKSPACE, 0x2a},  {KEY_TAB, 0x2b},
    {KEY_SPACE, 0x2c},      {KEY_MINUS, 0x2d},      {KEY_EQUAL, 0x2e},      {KEY_LEFTBRACE, 0x2f},
    {KEY_RIGHTBRACE, 0x30}, {KEY_BACKSLASH, 0x31},  {KEY_SEMICOLON, 0x33},  {KEY_APOSTROPHE, 0x34},
    {KEY_GRAVE, 0x35},      {KEY_COMMA, 0x36},      {KEY_DOT, 0x37},        {KEY_SLASH, 0x38},
    {KEY_CAPSLOCK, 0x39},   {KEY_F1, 0x3a},         {KEY_F2, 0x3b},         {KEY_F3, 0x3c},
    {KEY_F4, 0x3d},         {KEY_F5, 0x3e},         {KEY_F6, 0x3f},         {KEY_F7, 0x40},
    {KEY_F8, 0x41},         {KEY_F9, 0x42},         {KEY_F10, 0x43},        {KEY_F11, 0x44},
    {KEY_F12, 0x45},        {KEY_SYSRQ, 0x46},      {KEY_SCROLLLOCK, 0x47}, {KEY_PAUSE, 0x48},
    {KEY_INSERT, 0x49},     {KEY_HOME, 0x4a},       {KEY_PAGEUP, 0x4b},     {KEY_DELETE, 0x4c},
    {KEY_END, 0x4d},        {KEY_PAGEDOWN, 0x4e},   {KEY_RIGHT, 0x4f},      {KEY_LEFT, 0x50},
    {KEY_DOWN, 0x51},       {KEY_UP, 0x52},         {KEY_NUMLOCK, 0x53},    {KEY_KPSLASH, 0x54},
    {KEY_KPASTERISK, 0x55}, {KEY_KPMINUS, 0x56},    {KEY_KPPLUS, 0x57},     {KEY_KPENTER, 0x58},
    {KEY_KP1, 0x59},        {KEY_KP2, 0x5a},        {KEY_KP3, 0x5b},        {KEY_KP4, 0x5c},
    {KEY_KP5, 0x5d},        {KEY_KP6, 0x5e},        {KEY_KP7, 0x5f},        {KEY_KP8, 0x60},
    {KEY_KP9, 0x61},        {KEY_KP0, 0x62},        {KEY_KPDOT, 0x63},      {KEY_102ND, 0x64},
    {KEY_COMPOSE, 0x65},    {KEY_KPEQUAL, 0x67},    {KEY_F13, 0x68},        {KEY_F14, 0x69},
    {KEY_F15, 0x6a},        {KEY_F16, 0x6b},        {KEY_F17, 0x6c},        {KEY_F18, 0x6d},
    {KEY_F19, 0x6e},        {KEY_F20, 0x6f},        {KEY_F21, 0x70},        {KEY_F22, 0x71},
    {KEY_F23, 0x72},        {KEY_F24, 0x73},        {KEY_LEFTCTRL, 0xe0},   {KEY_LEFTSHIFT, 0xe1},
    {KEY_LEFTALT, 0xe2},    {KEY_LEFTMETA, 0xe3},   {KEY_RIGHTCTRL, 0xe4},  {KEY_RIGHTSHIFT, 0xe5},
    {KEY_RIGHTALT, 0xe6},   {KEY_RIGHTMETA, 0xe7},  {KEY_MENU, 0x76},       {KEY_MUTE, 0x7f},
    {KEY_VOLUMEUP, 0x80},   {KEY_VOLUMEDOWN, 0x81},
}};

// The table by Linux key code, built once.
constexpr std::array<uint16_t, 256> byLinuxCode()
{
    // Zero-filled, so a Linux code that the list does not name keeps 0, which the lookup reads as
    // "no usage". No listed key may therefore have usage 0.
    std::array<uint16_t, 256> usages{};
    // Each listed code must be below 256. As the array is built in a constant expression, a larger
    // one stops the compilation instead of writing past the end.
    for (const auto& [code, usage] : kKeys)
        usages[code] = usage;
    return usages;
}

constexpr std::array<uint16_t, 256> kUsages = byLinuxCode();

} // namespace

std::optional<uint32_t> hidUsageForX11Keycode(uint32_t keycode)
{
    // The lower bound is tested first because the subtraction is unsigned: key code 7 would wrap
    // round to a huge number. With 256 entries the last key code accepted is 263, so the array
    // read below stays in range.
    if (keycode < kEvdevOffset || keycode - kEvdevOffset >= kUsages.size())
        return std::nullopt;
    const uint16_t usage = kUsages[keycode - kEvdevOffset];
    if (usage == 0)
        return std::nullopt;
    // The page fills the upper 16 bits and the usage the lower 16, so combining them with OR loses
    // nothing.
    return kKeyboardPage | usage;
}

} // namespace vandrel
