/*
 * Pins down how colours behave as they pass between real components, JSON, QColor, 8-bit channels,
 * HSB and formatted text. Many checks are table driven: a case struct feeds a parameterised test,
 * and each row holds an input beside its exact result. ColorItem is exercised as a mutable holder
 * of HSB values that tells its listeners about changes later, so those tests call
 * flushMicrotasks() before they read a count. The JSON tests compare the inherited reports list
 * along with the value, because a bad member is reported and replaced rather than thrown.
 */
#include "entities/color.h"
#include "entities/color_formatter.h"
#include "entities/color_item.h"
#include "entities/hsb_color.h"
#include "platform/microtask_queue.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vandrel {
namespace {

using test::JsonReports;

// The reader does not widen integers: a JSON 1 in a real field gives this report and the fallback
// value, while 1.0 is accepted.
const std::string kTypeR = "The field 'r' has wrong type ('double' expected but 'int' given)";

// An absent key and an explicit null give the same text, as the {} row and the "g":null row of the
// table show.
std::string nullMessage(const std::string& key)
{
    return "The field '" + key + "' is null but required ('double' expected)";
}

// --- JSON ---------------------------------------------------------------------------------------

class ColorJson : public JsonReports {};

// Whole values must be written as 1.0, not 1, because the reader rejects integers and a colour
// would not survive its own JSON.
TEST_F(ColorJson, WritesRealsInRgbaOrder)
{
    EXPECT_EQ(Color::rgb(1, 0, 0).toJson().dump(), R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})");
    EXPECT_EQ(Color::rgb(0.3, 0.5, 0.25, 0.75).toJson().dump(), R"({"r":0.3,"g":0.5,"b":0.25,"a":0.75})");
}

TEST_F(ColorJson, RoundTripKeepsEveryComponentExactly)
{
    // The components 1.5 and -0.25 lie outside 0..1, so clamping on either the write or the read
    // side would break the equality.
    const std::vector<Color> colors = {Color::rgb(0.3, 0.1, 0.7, 0.9), Color::black(), Color::transparent(),
                                       Color::fromArgb32(0x80FF7F01), Color::rgb(1.5, -0.25, 0.0)};
    for (const Color& c : colors) {
        const Color back = Color::fromJson(JsonMap(JsonValue::parse(c.toJson().dump())));
        EXPECT_EQ(back, c) << c.toString();
        EXPECT_TRUE(reports.empty());
    }
}

struct ColorReadCase {
    const char* json;
    Color expected;
    // Messages in the order the reader emits them: a, r, g, b, which differs from the written
    // order r, g, b, a.
    std::vector<std::string> reports;
};

class ColorRead : public JsonReports, public ::testing::WithParamInterface<ColorReadCase> {};

// A bad member costs only itself. It takes its own fallback, 1.0 for alpha and 0.0 for the other
// three, while the rest keep their stored values.
TEST_P(ColorRead, FallsBackPerMemberAndReportsInReadOrder)
{
    const auto& c = GetParam();
    EXPECT_EQ(Color::fromJson(JsonMap(JsonValue::parse(c.json))), c.expected);
    EXPECT_EQ(reports, c.reports);
}

// In the second row the integer r falls back to 0.0, giving (0.0, 0.5, 0.25) and one report. In
// the row with "a":1 the alpha fallback equals the number sent, so the colour is plain black and
// just the report reveals the type error.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorRead,
    ::testing::Values(
        ColorReadCase{"{}", Color::black(), {nullMessage("a"), nullMessage("r"), nullMessage("g"), nullMessage("b")}},
        ColorReadCase{R"({"r":1,"g":0.5,"b":0.25,"a":1.0})", Color::rgb(0.0, 0.5, 0.25), {kTypeR}},
        ColorReadCase{R"({"r":0.5,"g":null,"b":"x","a":0.5})",
                      Color::rgb(0.5, 0.0, 0.0, 0.5),
                      {nullMessage("g"), "The field 'b' has wrong type ('double' expected but 'String' given)"}},
        ColorReadCase{R"({"a":1,"r":0.0,"g":0.0,"b":0.0})", Color::black(),
                      {"The field 'a' has wrong type ('double' expected but 'int' given)"}},
        // Read as stored, without clamping.
        ColorReadCase{R"({"r":2.0,"g":-1.0,"b":0.0,"a":0.0})", Color::argb(0.0, 2.0, -1.0, 0.0), {}}));

TEST(Color, QColorConversionKeepsEightBitChannelsExact)
{
    for (int v : {0, 1, 77, 128, 254, 255}) {
        // With v = 77 the channels are 77, 178 and 38; as they differ, a swapped channel would
        // show.
        const Color c = Color::fromArgb8(255, v, 255 - v, v / 2);
        EXPECT_EQ(Color::fromQColor(c.toQColor()), c) << v;
    }
    // The conversion clamps, so 2.0 turns into 1 and -1.0 into 0, although Color itself stores
    // such values unchanged.
    EXPECT_EQ(Color::rgb(2.0, -1.0, 0.5).toQColor(), QColor::fromRgbF(1.0f, 0.0f, 0.5f, 1.0f));
}

TEST(Color, ChannelIntegersOfNaNAndHugeComponentsAreDefined)
{
    // Casting NaN or an oversized double to an integer is undefined in C++, so the getters need
    // fixed answers. NaN and infinity give 0, while huge finite values stop at 9e18 with their
    // sign, just inside the 64-bit range.
    const Color odd = Color::argb(NAN, 1e300, -1e300, INFINITY);
    EXPECT_EQ(odd.alphaInt(), 0);
    EXPECT_EQ(odd.redInt(), 9'000'000'000'000'000'000);
    EXPECT_EQ(odd.greenInt(), -9'000'000'000'000'000'000);
    EXPECT_EQ(odd.blueInt(), 0);
    // Truncation, not rounding: 0.5 * 255 = 127.5 gives 127. The HSB conversion below rounds the
    // same product to 128.
    EXPECT_EQ(Color::rgb(0.5, 1.0, 0.0).redInt(), 127);
}

// --- HSB ----------------------------------------------------------------------------------------

struct HsbCase {
    // Brace order is alpha, hue, saturation, brightness. Hue is a fraction of a full turn, so 1/3
    // is green and 2/3 is blue.
    HSBColor hsb;
    int a, r, g, b; // expected 8-bit channels
};

class HsbToRgb : public ::testing::TestWithParam<HsbCase> {};

// The comparison is exact, so the result must consist of whole 8-bit steps and not of the
// unrounded reals.
TEST_P(HsbToRgb, PicksSectorRoundsHalfAwayAndKeepsEightBits)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.hsb.toColor(), Color::fromArgb8(c.a, c.r, c.g, c.b)) << c.hsb.toString();
}

// Hue 1/12 lies halfway through the first sector, so green is 127.5 and rounds to 128. For hue
// 0.25, saturation 0.5 and brightness 0.8 the highest channel is 0.8 (204), the lowest 0.8 * 0.5 =
// 0.4 (102) and the one between 0.6 (153). Hue 1.0 wraps round to red.
INSTANTIATE_TEST_SUITE_P(
    Table, HsbToRgb,
    ::testing::Values(HsbCase{{1, 0.0, 1, 1}, 255, 255, 0, 0}, HsbCase{{1, 1.0 / 12, 1, 1}, 255, 255, 128, 0},
                      HsbCase{{1, 1.0 / 6, 1, 1}, 255, 255, 255, 0}, HsbCase{{1, 1.0 / 3, 1, 1}, 255, 0, 255, 0},
                      HsbCase{{1, 0.5, 1, 1}, 255, 0, 255, 255}, HsbCase{{1, 2.0 / 3, 1, 1}, 255, 0, 0, 255},
                      HsbCase{{1, 5.0 / 6, 1, 1}, 255, 255, 0, 255}, HsbCase{{1, 1.0, 1, 1}, 255, 255, 0, 0},
                      HsbCase{{0.5, 0.0, 0, 0.5}, 128, 128, 128, 128}, HsbCase{{1, 0.25, 0.5, 0.8}, 255, 153, 204, 102},
                      // Out of range: only the low 8 bits of 510 stay.
                      HsbCase{{1, 0.0, 0, 2.0}, 255, 254, 254, 254},
                      // A hue that is not a number takes the last sector; its undefined channel is 0.
                      HsbCase{{1, NAN, 1, 1}, 255, 255, 0, 0}));

struct RgbToHsbCase {
    Color color;
    HSBColor expected;
};

// For magenta the red-based hue is (0 - 1) / 6 = -1/6, which has to be lifted by a full turn to
// 5/6. Grey has no spread between its channels, so hue and saturation are 0 instead of a division
// by zero.
TEST(RgbToHsb, RedBranchWinsTiesAndGreyLosesItsHue)
{
    const std::vector<RgbToHsbCase> cases = {
        {Color::rgb(0, 0, 1), {1, 2.0 / 3, 1, 1}},
        {Color::rgb(0, 0, 0), {1, 0, 0, 0}},
        {Color::rgb(1, 1, 0), {1, 1.0 / 6, 1, 1}},
        {Color::rgb(1, 0, 1), {1, 5.0 / 6, 1, 1}},
        {Color::rgb(0, 1, 1), {1, 0.5, 1, 1}},
        {Color::rgb(0.5, 0.5, 0.5, 0.25), {0.25, 0, 0, 0.5}},
    };
    for (const auto& c : cases) {
        const HSBColor hsb = toHSBColor(c.color);
        EXPECT_DOUBLE_EQ(hsb.hue, c.expected.hue) << c.color.toString();
        EXPECT_DOUBLE_EQ(hsb.saturation, c.expected.saturation) << c.color.toString();
        EXPECT_DOUBLE_EQ(hsb.brightness, c.expected.brightness) << c.color.toString();
        // Alpha is passed through without arithmetic, so it is compared exactly, while the
        // computed components get the few-ulp tolerance of EXPECT_DOUBLE_EQ.
        EXPECT_EQ(hsb.alpha, c.expected.alpha);
    }
}

TEST(RgbToHsb, EveryEightBitColourSurvivesTheRoundTrip)
{
    // The steps 5, 7 and 11 sample 52 * 37 * 24 = 46,176 colours, which keeps the test quick while
    // mixing many channel combinations.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; b += 11) {
                const Color c = Color::fromArgb8(255, r, g, b);
                // ASSERT stops at the first mismatch, so a broken conversion prints one colour and
                // not thousands.
                ASSERT_EQ(toHSBColor(c).toColor(), c) << r << " " << g << " " << b;
            }
}

// --- ColorItem ----------------------------------------------------------------------------------

struct Deliveries {
    // Counts deliveries, not changes: several setters before one flush add just 1.
    int count = 0;
    void onItem(ColorItem&) { ++count; }
};

TEST(ColorItem, ChannelGettersFollowTheHsbComponents)
{
    ColorItem item(HSBColor{1, 1.0 / 3, 1, 1});
    EXPECT_EQ(item.red(), 0);
    EXPECT_EQ(item.green(), 255);
    EXPECT_EQ(item.blue(), 0);
    const auto blue = ColorItem::fromRGB(Color::rgb(0, 0, 1));
    EXPECT_DOUBLE_EQ(blue->hue(), 2.0 / 3);
    EXPECT_EQ(blue->saturation(), 1.0);
    EXPECT_EQ(blue->brightness(), 1.0);
}

// Setters compare before they notify, and a notification waits in the microtask queue, so a burst
// of changes arrives as one call.
TEST(ColorItem, EqualValuesNotifyNobodyAndChangesCoalesce)
{
    ColorItem item(HSBColor{1, 0.25, 0.5, 0.75});
    Deliveries d;
    item.addListenerValue(bind<&Deliveries::onItem>(&d));
    item.setHue(0.25);
    // The getter gives a rounded channel: red is 0.5625 * 255 = 143.4, read as 143. Writing 143
    // back must count as no change, or the stored HSB values would drift.
    item.setRed(item.red());
    item.setAlpha(1);
    flushMicrotasks();
    EXPECT_EQ(d.count, 0);

    item.setHue(0.5);
    item.setSaturation(0.1);
    item.setBlue(3);
    flushMicrotasks();
    EXPECT_EQ(d.count, 1);

    item.setBrightness(NAN); // not a number always counts as a change
    flushMicrotasks();
    // NaN differs from itself, so the same assignment notifies again. The flush in between keeps
    // the two from merging, which takes the count from 1 to 3.
    item.setBrightness(NAN);
    flushMicrotasks();
    EXPECT_EQ(d.count, 3);
}

TEST(ColorItem, ChannelSetterRecomputesHsbAndKeepsTheAlphaReal)
{
    ColorItem item(HSBColor{0.3, 0, 1, 1});
    const Color before = item.color();
    // Alpha 0.3 * 255 = 76.5 rounds to 77 in the derived colour, while the item keeps 0.3.
    EXPECT_EQ(before, Color::fromArgb8(77, 255, 0, 0));
    item.setGreen(128);
    EXPECT_NEAR(item.hue(), 0.0837, 1e-4);
    // With red at full and blue at 0 the hue is (128 / 255) / 6, about 0.0837.
    EXPECT_DOUBLE_EQ(item.hue(), 128.0 / 255.0 / 6.0);
    EXPECT_EQ(item.brightness(), 1.0);
    EXPECT_EQ(item.saturation(), 1.0);
    // A channel setter goes through the 8-bit colour, yet must not store its alpha of 77 / 255
    // back over the real 0.3.
    EXPECT_EQ(item.alpha(), 0.3);
    EXPECT_EQ(item.color(), before.withGreen(128 / 255.0));
    EXPECT_EQ(item.green(), 128);
}

TEST(ColorItem, ComponentSetterDropsTheCachedColour)
{
    ColorItem item(HSBColor{1, 0, 1, 1});
    // This read fills the cache. Without it the later checks would pass even if setHue() left an
    // old colour in place.
    EXPECT_EQ(item.color(), Color::rgb(1, 0, 0));
    item.setHue(2.0 / 3);
    EXPECT_EQ(item.color(), Color::rgb(0, 0, 1));
    item.setAlpha(0.0);
    EXPECT_EQ(item.color(), Color::argb(0, 0, 0, 1));
}

TEST(ColorItem, EqualityIgnoresTheCacheAndCloneIsIndependent)
{
    ColorItem a(HSBColor{1, 0.2, 0.4, 0.6});
    ColorItem b(HSBColor{1, 0.2, 0.4, 0.6});
    (void)a.color();
    // Only one of the two items has computed its colour by now, so the cache must take no part in
    // equality or the hash.
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(), b.hash());

    Deliveries d;
    a.addListenerValue(bind<&Deliveries::onItem>(&d));
    auto copy = a.clone();
    EXPECT_TRUE(*copy == a);
    // Listeners stay with the original, so a change to the copy cannot reach them.
    EXPECT_EQ(copy->listenerCount(), 0u);
    copy->setHue(0.9);
    flushMicrotasks();
    EXPECT_EQ(d.count, 0);
    EXPECT_FALSE(*copy == a);

    ColorItem n(HSBColor{1, NAN, 0, 0});
    ColorItem m(HSBColor{1, NAN, 0, 0});
    // NaN hues make the items unequal although both were built from the same numbers.
    EXPECT_FALSE(n == m);
}

// --- Formatter ----------------------------------------------------------------------------------

struct FormatCase {
    Color color;
    const char* format;
    const char* expected;
};

class ColorFormat : public ::testing::TestWithParam<FormatCase> {};

// Tokens are a channel letter plus a form: H for two hex digits, D for a whole number, F for two
// decimals, P for a percentage.
TEST_P(ColorFormat, ReplacesTokens)
{
    const auto& c = GetParam();
    EXPECT_EQ(ColorFormatter(c.format).toCopy(c.color), c.expected);
}

const Color kRed = Color::rgb(1, 0, 0);
const Color kGreen = Color::rgb(0, 1, 0);

// Hue is the odd one: {HD} and {HF} give degrees, {HP} the share of the circle, so blue is 240, F0
// in hex and 240 / 360 = 67 percent. Lightness 0.5 becomes 127 because 127.5 is cut off. Unknown
// tokens stay as typed, and in {{RD}} just the inner token is replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorFormat,
    ::testing::Values(
        FormatCase{kRed, "#{AH}{RH}{GH}{BH}", "#FFFF0000"},
        FormatCase{kRed, "rgba({RD}, {GD}, {BD}, {AD})", "rgba(255, 0, 0, 255)"},
        FormatCase{kRed, "rgba({RF}, {GF}, {BF}, {AF})", "rgba(1.00, 0.00, 0.00, 1.00)"},
        FormatCase{kRed, "rgba({RP}, {GP}, {BP}, {AP})", "rgba(100, 0, 0, 100)"},
        FormatCase{kGreen, "hsl({HF}, {SF}, {LF})", "hsl(120.00, 1.00, 0.50)"},
        FormatCase{kGreen, "hsl({HD}, {SD}, {LD})", "hsl(120, 255, 127)"},
        FormatCase{kGreen, "{HD}|{HH}|{HP}", "120|78|33"},
        FormatCase{Color::rgb(0, 0, 1), "{HD}|{HH}|{HP}|{HF}", "240|F0|67|240.00"},
        FormatCase{Color::rgb(1, 0.5, 0), "{HD}|{HF}", "30|30.00"},
        FormatCase{Color::fromArgb8(255, 5, 0, 171), "{RH} {BH} {BP} {BF}", "05 AB 67 0.67"},
        FormatCase{Color::black(), "{HD} {SD} {LD} {SP}", "0 0 0 0"},
        FormatCase{Color::white(), "{HD} {SD} {LD} {LP}", "0 0 255 100"},
        FormatCase{kRed, "{RX} {rh} {R} {RHH} {{RD}} x{", "{RX} {rh} {R} {RHH} {255} x{"},
        FormatCase{kRed, "", ""}));

// The single-token converter answers with empty text where the template replacement would leave an
// unknown token standing.
TEST(ColorFormatter, ConverterGivesEmptyTextForUnknownLetters)
{
    EXPECT_EQ(ColorFormatter::converter(kRed, "{XD}"), "");
    EXPECT_EQ(ColorFormatter::converter(kRed, "{RZ}"), "");
    EXPECT_EQ(ColorFormatter::converter(kRed, "{R"), "");
    EXPECT_EQ(ColorFormatter::converter(kRed, "{RH}"), "FF");
}

TEST(ColorFormatter, JsonIsTheBareTemplate)
{
    const ColorFormatter f("#{RH}{GH}{BH}");
    EXPECT_EQ(f.toJson().dump(), R"("#{RH}{GH}{BH}")");
    EXPECT_EQ(ColorFormatter::fromJson(f.toJson()), f);
    // A template of the wrong JSON type throws, unlike a colour member, which is reported and
    // replaced.
    EXPECT_THROW(ColorFormatter::fromJson(JsonValue(3)), JsonTypeException);
}

TEST(ColorFormatType, LabelsNamesAndOrder)
{
    struct Row {
        ColorFormatType type;
        const char* name;
        const char* shortText;
        const char* longText;
    };
    const std::vector<Row> rows = {{ColorFormatType::rgb255, "rgb255", "RGB", "RGBA (0-255)"},
                                   {ColorFormatType::rgb1, "rgb1", "RGB", "RGBA (0-1)"},
                                   {ColorFormatType::rgb100, "rgb100", "RGB", "RGBA (0-100)"},
                                   {ColorFormatType::hex, "hex", "HEX", "HEX"},
                                   {ColorFormatType::hsl, "hsl", "HSL", "HSL"}};
    // The loop indexes both lists by the same i, so a size mismatch has to end the test here.
    ASSERT_EQ(kColorFormatTypes.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(kColorFormatTypes[i], rows[i].type);
        EXPECT_STREQ(name(rows[i].type), rows[i].name);
        EXPECT_EQ(toString(rows[i].type), std::string("ColorFormatType.") + rows[i].name);
        // Three types share the short label RGB, so it cannot identify a type; the long label and
        // the name can.
        EXPECT_STREQ(shortLabel(rows[i].type), rows[i].shortText);
        EXPECT_STREQ(longLabel(rows[i].type), rows[i].longText);
        EXPECT_EQ(colorFormatTypeFromName(rows[i].name), rows[i].type);
    }
    // Lookup is case-sensitive and signals an unknown name with an empty optional instead of a
    // default.
    EXPECT_EQ(colorFormatTypeFromName("RGB255"), std::nullopt);
}

} // namespace
} // namespace vandrel
