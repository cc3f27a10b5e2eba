/*
 * Turns a key's usage code into a caption for the user, or into a text holding the raw code.
 * Letters, digits, function keys and number pad digits are computed from contiguous code ranges;
 * other captions come from a table searched in order, and a code found in neither place gives "?".
 */
#include "entities/physical_key.h"

#include <cstdio>

namespace vandrel {

namespace {

struct Caption {
    std::int64_t usage;
    const char* text;
};

// Keys whose caption is not a letter, a digit or a function-key number.
constexpr Caption kCaptions[] = {
    {0x70028, "Enter"},   {0x70029, "Esc"},     {0x7002A, "Backspace"}, {0x7002B, "Tab"},
    {0x7002C, "Space"},   {0x7002D, "-"},       {0x7002E, "="},         {0x7002F, "["},
    {0x70030, "]"},       {0x70031, "\\"},      {0x70033, ";"},         {0x70034, "'"},
    {0x70036, ","},       {0x70037, "."},       {0x70038, "/"},         {0x70046, "PrtScr"},
    {0x70047, "ScrLock"}, {0x70048, "Pause"},   {0x70049, "Ins"},       {0x7004A, "Home"},
    {0x7004B, "PgUp"},    {0x7004C, "Del"},     {0x7004D, "End"},       {0x7004E, "PgDn"},
    {0x7004F, "→"},       {0x70050, "←"},       {0x70051, "↓"},         {0x70052, "↑"},
    {0x70053, "NumLock"}, {0x70054, "Num/"},    {0x70055, "Num*"},      {0x70056, "Num-"},
    {0x70057, "Num+"},    {0x70058, "NumEnter"}, {0x70063, "Num."},
};

} // namespace

QString PhysicalKey::shortName() const
{
    const std::int64_t u = usbHidUsage;
    if (u >= 0x70004 && u <= 0x7001D)
        return QString(QChar('A' + static_cast<int>(u - 0x70004)));
    // The codes run from 1 to 9 and then 0, so the remainder wraps the tenth: 0x70027 - 0x7001E +
    // 1 is 10, which gives "0". The number pad range below has the same order.
    if (u >= 0x7001E && u <= 0x70027)
        return QString::number((u - 0x7001E + 1) % 10);
    if (u >= 0x7003A && u <= 0x70045)
        return "F" + QString::number(u - 0x7003A + 1);
    if (u >= 0x70059 && u <= 0x70062)
        return "Num" + QString::number((u - 0x70059 + 1) % 10);
    for (const Caption& c : kCaptions)
        if (c.usage == u)
            return QString::fromUtf8(c.text);
    return QStringLiteral("?");
}

std::string PhysicalKey::toString() const
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "PhysicalKey(usbHidUsage: 0x%08llX)", static_cast<long long>(usbHidUsage));
    return buffer;
}

} // namespace vandrel
