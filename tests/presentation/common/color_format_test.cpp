/*
 * Checks how a colour is written and edited in each format. One path turns a whole colour into
 * text through a template; the other splits a colour item into channels, whose text is read with
 * channelText and changed with applyChannelText. Channels work on the item they were made from, so
 * an edit through one is seen by the others. The two paths differ in rounding and in how they
 * write numbers, so each has its own expected values.
 */
#include "presentation/common/color_format.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vandrel {
namespace {

// The texts come in the format's own channel order, so comparing the lists checks that order too.
QStringList texts(const std::vector<ColorChannelDriver>& channels)
{
    QStringList out;
    for (const ColorChannelDriver& channel : channels)
        out << channelText(channel);
    return out;
}

TEST(ColorFormat, TextOfEachFormat)
{
    const Color red = Color::rgb(1, 0, 0);
    EXPECT_EQ(ColorFormat::of(ColorFormatType::rgb255).toText(red), "255, 0, 0, 255");
    EXPECT_EQ(ColorFormat::of(ColorFormatType::rgb1).toText(red), "1.00, 0.00, 0.00, 1.00");
    EXPECT_EQ(ColorFormat::of(ColorFormatType::rgb100).toText(red), "100, 0, 0, 100");
    // Hex puts alpha first, while the other formats put it last.
    EXPECT_EQ(ColorFormat::of(ColorFormatType::hex).toText(red), "#FFFF0000");
    // Hue in degrees.
    EXPECT_EQ(ColorFormat::of(ColorFormatType::hsl).toText(Color::rgb(0, 1, 0)), "120, 255, 127, 255");
    // A channel is truncated to 0..255 before its kind applies.
    const Color half = Color::rgb(0.5, 0, 0, 0.5);
    // 0.5 * 255 is 127.5, cut to 127 for both red and alpha.
    EXPECT_EQ(ColorFormat::formatRgb255().toText(half), "127, 0, 0, 127");
    EXPECT_EQ(ColorFormat::formatHEX().toText(half), "#7F7F0000");
    // The cut value is what gets scaled: 127 / 255 is 0.498, printed with two decimals as 0.50.
    EXPECT_EQ(ColorFormat::formatRgb1().toText(half), "0.50, 0.00, 0.00, 0.50");
    // 127 / 255 * 100 is 49.8, which shows as 50, so this last step rounds instead of cutting.
    EXPECT_EQ(ColorFormat::formatRgb100().toText(half), "50, 0, 0, 50");
    // Text around tokens stays, and so do braces that make no token.
    EXPECT_EQ(ColorFormat(ColorFormatType::rgb255, "rgb({RD}, {GD}, {BD}) {rd} {RX}", {}).toText(red),
              "rgb(255, 0, 0) {rd} {RX}");
    for (ColorFormatType type : kColorFormatTypes)
        EXPECT_EQ(ColorFormat::of(type).type(), type);
    // Compares addresses: looking a format up by type gives the same object as its named accessor,
    // not a copy.
    EXPECT_EQ(&ColorFormat::of(ColorFormatType::hex), &ColorFormat::formatHEX());
}

TEST(ColorFormat, ChannelsShowTheirValues)
{
    auto item = ColorItem::fromRGB(Color::fromArgb8(128, 127, 0, 255));
    EXPECT_EQ(texts(ColorFormat::formatRgb255().channels(item)), QStringList({"127", "0", "255", "128"}));
    // Index 0 is alpha in hex but red in the RGB formats, which matters wherever channels are
    // picked by number.
    EXPECT_EQ(texts(ColorFormat::formatHEX().channels(item)), QStringList({"80", "7F", "00", "FF"}));
    EXPECT_EQ(texts(ColorFormat::formatRgb100().channels(item)), QStringList({"50", "0", "100", "50"}));
    auto red = ColorItem::fromRGB(Color::rgb(1, 0, 0));
    // A channel shows a plain "1", where the whole colour's text has "1.00".
    EXPECT_EQ(texts(ColorFormat::formatRgb1().channels(red)), QStringList({"1", "0", "0", "1"}));
    // HSL: degrees, then saturation and lightness in percent.
    EXPECT_EQ(texts(ColorFormat::formatHSL().channels(red)), QStringList({"0", "100", "50", "100"}));
    EXPECT_EQ(texts(ColorFormat::formatHSL().channels(ColorItem::fromRGB(Color::rgb(0, 1, 0)))),
              QStringList({"120", "100", "50", "100"}));
}

TEST(ColorFormat, TypedValuesAreClampedAndConverted)
{
    // One edit on opaque black: the channel index within the format, the typed text, whether it is
    // accepted, and what the channel shows afterwards. A refused text leaves the old value, here
    // "0" or "00". Numbers out of range are accepted and clamped: hex "1FF" is 511 and becomes FF,
    // and hue 720 stops at 360 instead of wrapping round to 0.
    struct Case {
        ColorFormatType type;
        int channel;
        const char* typed;
        bool taken;
        const char* shown;
    };
    const Case cases[] = {
        {ColorFormatType::rgb255, 0, "300", true, "255"},
        {ColorFormatType::rgb255, 1, "-5", true, "0"},
        {ColorFormatType::rgb255, 3, "51", true, "51"},
        {ColorFormatType::rgb255, 0, "abc", false, "0"},
        {ColorFormatType::rgb255, 0, "", false, "0"},
        {ColorFormatType::rgb100, 0, "50", true, "50"},
        {ColorFormatType::rgb1, 0, "0.5", true, "0.5"},
        {ColorFormatType::rgb1, 3, "2", true, "1"},
        {ColorFormatType::rgb1, 0, "half", false, "0"},
        {ColorFormatType::hex, 1, "1FF", true, "FF"},
        {ColorFormatType::hex, 1, "zz", false, "00"},
        {ColorFormatType::hex, 0, "80", true, "80"},
        {ColorFormatType::hsl, 0, "720", true, "360"},
        {ColorFormatType::hsl, 3, "150", true, "100"},
    };
    for (const Case& c : cases) {
        // A fresh item for each case, so no edit carries over into the next.
        auto item = ColorItem::fromRGB(Color::rgb(0, 0, 0));
        const auto channels = ColorFormat::of(c.type).channels(item);
        EXPECT_EQ(applyChannelText(channels[c.channel], c.typed), c.taken) << c.typed;
        EXPECT_EQ(channelText(channels[c.channel]), c.shown) << c.typed;
    }

    // 50 % in rgb100 and 0.5 in rgb1 both give 128.
    for (const auto& [type, typed] : {std::pair{ColorFormatType::rgb100, "50"}, std::pair{ColorFormatType::rgb1, "0.5"}}) {
        auto item = ColorItem::fromRGB(Color::rgb(0, 0, 0));
        applyChannelText(ColorFormat::of(type).channels(item)[0], typed);
        // Typed values round, 127.5 to 128, whereas toText above cuts the same half to 127.
        EXPECT_EQ(item->red(), 128) << typed;
    }
}

TEST(ColorFormat, EditsChangeOnlyTheirChannel)
{
    auto item = ColorItem::fromRGB(Color::rgb(1, 0, 0, 0.5));
    const auto rgb = ColorFormat::formatRgb255().channels(item);
    // An RGB edit keeps alpha; an alpha edit keeps the colour.
    applyChannelText(rgb[1], "255");
    // The starting alpha of 0.5 counts as 128 here, and red with full green gives yellow.
    EXPECT_EQ(item->color(), Color::fromArgb8(128, 255, 255, 0));
    applyChannelText(rgb[3], "255");
    EXPECT_EQ(item->alpha(), 1.0);
    EXPECT_EQ(item->red(), 255);

    // HSL edits go through lightness and HSL saturation, keeping the hue.
    const auto hsl = ColorFormat::formatHSL().channels(item);
    applyChannelText(hsl[0], "0");
    applyChannelText(hsl[2], "25");
    // The channels were made while the item was yellow, yet they show the edited state, so they
    // read the item afresh.
    EXPECT_EQ(texts(hsl), QStringList({"0", "100", "25", "100"}));
    // Hue 0, full saturation and lightness 25 % give a red of 0.25 + 0.25 = 0.5, stored as 128,
    // with no green or blue.
    EXPECT_EQ(item->color(), Color::fromArgb8(255, 128, 0, 0));
    applyChannelText(hsl[1], "-10");
    EXPECT_EQ(channelText(hsl[1]), "0");
    EXPECT_EQ(channelText(hsl[2]), "25");
    // With saturation clamped to 0 the colour is a grey, so red and green must match while
    // lightness stays at 25.
    EXPECT_EQ(item->red(), item->green());
}

// Goes from HSL to HSB and back. Lightness stays off 0 and 1, since black and white have no
// saturation to recover. For example, saturation 1 at lightness 0.9 is brightness 1 with an HSB
// saturation of 0.2.
TEST(ColorFormat, HslConversionRoundTrips)
{
    for (double s : {0.0, 0.3, 1.0})
        for (double l : {0.1, 0.5, 0.9}) {
            const auto [hs, b] = hsbOf(s, l);
            const HslSaturationLightness back = hslOf(hs, b);
            EXPECT_NEAR(back.saturation, s, 1e-12) << s << " " << l;
            EXPECT_NEAR(back.lightness, l, 1e-12) << s << " " << l;
        }
}

} // namespace
} // namespace vandrel
