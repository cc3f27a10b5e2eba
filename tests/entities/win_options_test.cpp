/*
 * Pins how window options are built, written as JSON, read back and merged. Most tests take a
 * WinOptions through toJson and fromString, and compare both the resulting value and the messages
 * gathered in the fixture's reports list. Three outcomes of a read are kept apart: a field of the
 * wrong kind is reported and left absent, a damaged position or size makes fromString throw, and
 * fromStringOr turns such a failure into the caller's defaults. An absent field is distinct from
 * false or 0.0 throughout, and merging relies on that.
 */
#include "entities/win_options.h"
#include "entities/window_event.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vandrel {
namespace {

using test::JsonReports;

// Sets every field, using values such as false, a negative coordinate, zero alpha and non-ASCII
// text that a careless reader or writer would lose. A new field in WinOptions belongs here too, or
// the round trip and merge tests will not exercise it.
WinOptions full()
{
    return WinOptions{.position = WinPosition(-10, 20),
                      .size = WinSize(1280, 800),
                      .minSize = WinSize(720, 480),
                      .alwaysOnTop = true,
                      .resizable = false,
                      .backgroundColor = Color::rgb(0.3, 0.2, 0.1, 0.0),
                      .title = QString::fromUtf8("vandrel – ü"),
                      .opacity = 1.0,
                      .shadow = false,
                      .fullscreen = true,
                      .visibleOnAllWorkspaces = false,
                      .skipTaskbar = true,
                      .showTitleBar = false,
                      .focus = true,
                      .maximized = true};
}

TEST(WinPositionAndSize, NumbersTruncateTowardZero)
{
    EXPECT_EQ(WinSize(720.9, 480.2), WinSize(720, 480));
    // Truncation differs from rounding down for negative numbers: -1.5 gives -1, not -2, and -0.99
    // below gives 0, not -1.
    EXPECT_EQ(WinPosition(-1.5, 2), WinPosition(-1, 2));
    EXPECT_EQ(WinPosition(-0.99, 0.99), WinPosition(0, 0));
    // 2 to the power 40 does not fit in 32 bits, so this fails if a width passes through a
    // narrower integer on the way.
    EXPECT_EQ(WinSize(std::int64_t{1} << 40, 3).width, std::int64_t{1} << 40);
    EXPECT_EQ(WinPosition(3, 4).toOffset(), QPointF(3, 4));
    EXPECT_EQ(WinSize(3, 4).toSize(), QSizeF(3, 4));
    EXPECT_EQ(WinPosition(3, -4).toJson().dump(), R"({"x":3,"y":-4})");
    EXPECT_EQ(WinSize(3, 4).toJson().dump(), R"({"width":3,"height":4})");
}

TEST(WinPositionAndSize, NumbersOutsideTheIntegerRangeAreHeldNotWrapped)
{
    // The limit lies a little under the largest 64-bit value, about 9.22e18. Converting a double
    // beyond that range to an integer is undefined in C++, so the value has to be limited before
    // the cast.
    const std::int64_t held = 9'000'000'000'000'000'000;
    EXPECT_EQ(WinSize(1e300, -1e300), WinSize(held, -held));
    // Infinity is not held at the limit like 1e300: it becomes 0, the same as NaN.
    EXPECT_EQ(WinPosition(NAN, INFINITY), WinPosition(0, 0));
}

class WinOptionsJson : public JsonReports {};

TEST_F(WinOptionsJson, WritesEveryKeyWithNullForAbsent)
{
    const WinOptions o{.minSize = WinSize(720, 480)};
    EXPECT_EQ(o.toJson().dump(),
              R"({"position":null,"size":null,"minSize":{"width":720,"height":480},"alwaysOnTop":null,)"
              R"("resizable":null,"backgroundColor":null,"title":null,"opacity":null,"shadow":null,)"
              R"("fullscreen":null,"visibleOnAllWorkspaces":null,"skipTaskbar":null,"showTitleBar":null,"focus":null,)"
              R"("maximized":null})");
    // A whole number must keep its decimal point in the text. Written as "0" it would come back as
    // an int, which the reader rejects for opacity, and the value would be lost.
    EXPECT_EQ(WinOptions{.opacity = 0.0}.toJson()["opacity"].dump(), "0.0");
}

TEST_F(WinOptionsJson, RoundTripsThroughText)
{
    for (const WinOptions& o : {full(), WinOptions{}, WinOptions{.opacity = 0.5, .focus = false}}) {
        // The empty options are included because their text is all nulls, which must read back as
        // absent and without a report.
        EXPECT_EQ(WinOptions::fromString(o.toJson().dump()), o) << o.toJson().dump();
        EXPECT_TRUE(reports.empty());
    }
    // Equal values must hash alike, even when one of them has been through text.
    EXPECT_EQ(full().hash(), WinOptions::fromString(full().toJson().dump()).hash());
}

// One row of the table: the text to read, the options it must give, and the exact reports in the
// order they are made.
struct LenientCase {
    const char* json;
    WinOptions expected;
    std::vector<std::string> reports;
};

class WinOptionsLenientRead : public JsonReports, public ::testing::WithParamInterface<LenientCase> {};

TEST_P(WinOptionsLenientRead, WrongKindsAreReportedAndLeftAbsent)
{
    const auto& c = GetParam();
    EXPECT_EQ(WinOptions::fromString(c.json), c.expected);
    EXPECT_EQ(reports, c.reports);
}

// Numbers are not converted between kinds: an opacity of 1 is reported as an int and left absent,
// while 1.0 is accepted. An explicit null is silent for an option but reported for a colour
// member, which is required. In the last row r is an int and the other members are missing, so all
// four take defaults and give black, with a reported first.
INSTANTIATE_TEST_SUITE_P(
    Table, WinOptionsLenientRead,
    ::testing::Values(
        LenientCase{"{}", WinOptions{}, {}},
        LenientCase{R"({"alwaysOnTop":"yes"})",
                    WinOptions{},
                    {"The field 'alwaysOnTop' has wrong type ('bool' expected but 'String' given)"}},
        LenientCase{R"({"opacity":1})", WinOptions{},
                    {"The field 'opacity' has wrong type ('double' expected but 'int' given)"}},
        LenientCase{R"({"opacity":1.0,"title":null,"focus":false})", WinOptions{.opacity = 1.0, .focus = false}, {}},
        // Written before the window remembered being maximised: the bounds alone.
        LenientCase{R"({"position":{"x":100,"y":200},"size":{"width":1400,"height":800},"focus":null})",
                    WinOptions{.position = WinPosition(100, 200), .size = WinSize(1400, 800)},
                    {}},
        LenientCase{R"({"maximized":1})", WinOptions{},
                    {"The field 'maximized' has wrong type ('bool' expected but 'int' given)"}},
        // Read order: size, minSize, position, then the rest in field order.
        LenientCase{R"({"position":[1,2],"title":5,"minSize":true,"size":"big"})",
                    WinOptions{},
                    {"The field 'size' has wrong type ('Map<String, dynamic>' expected but 'String' given)",
                     "The field 'minSize' has wrong type ('Map<String, dynamic>' expected but 'bool' given)",
                     "The field 'position' has wrong type ('Map<String, dynamic>' expected but 'List<dynamic>' given)",
                     "The field 'title' has wrong type ('String' expected but 'int' given)"}},
        // A colour object never fails; its bad members take their defaults.
        LenientCase{R"({"backgroundColor":{"r":1}})",
                    WinOptions{.backgroundColor = Color::black()},
                    {"The field 'a' is null but required ('double' expected)",
                     "The field 'r' has wrong type ('double' expected but 'int' given)",
                     "The field 'g' is null but required ('double' expected)",
                     "The field 'b' is null but required ('double' expected)"}}));

TEST_F(WinOptionsJson, BadPositionOrSizeFailsTheStrictRead)
{
    // A size that is not an object at all is merely reported and left absent, as the table shows;
    // one that is an object with a missing or wrong member throws. The fractional x fails here
    // although the WinPosition constructor would truncate it.
    EXPECT_THROW(WinOptions::fromString(R"({"size":{"width":100}})"), JsonFieldNullException);
    EXPECT_THROW(WinOptions::fromString(R"({"position":{"x":1.5,"y":2}})"), JsonFieldTypeException);
    // The two failed reads above may have left reports, and the count below must cover the
    // decoding failure alone.
    reports.clear();
    EXPECT_THROW(WinOptions::fromString("not json"), JsonTypeException);
    ASSERT_EQ(reports.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test;
    // the rest of the message is left open.
    EXPECT_EQ(reports[0].rfind("The json object failed to decode", 0), 0u) << reports[0];
    EXPECT_THROW(WinOptions::fromString("[1,2]"), JsonTypeException);
}

TEST_F(WinOptionsJson, DamagedStoredRecordGivesTheDefaultsWithAReport)
{
    const WinOptions defaults{.size = WinSize(1024, 768), .minSize = WinSize(720, 480)};
    // The texts cover a valid object with an incomplete size, empty input, two valid JSON values
    // that are not objects, and broken syntax.
    for (const char* text : {R"({"size":{"width":100}})", "", "null", "{broken", R"("a text")"}) {
        reports.clear();
        EXPECT_EQ(WinOptions::fromStringOr(text, defaults), defaults) << text;
        EXPECT_FALSE(reports.empty()) << text;
    }
    reports.clear();
    // Defaults replace a whole unreadable record; they do not fill gaps in a readable one. This
    // result has a title and no size, although the defaults have one.
    EXPECT_EQ(WinOptions::fromStringOr(R"({"title":"x"})", defaults), WinOptions{.title = "x"});
    EXPECT_TRUE(reports.empty());
}

TEST(WinOptions, CopyWithOtherSetsButNeverClears)
{
    const WinOptions base{.title = "T", .opacity = 1.0};
    // An opacity of 0.0 is present and so replaces 1.0, while the absent title leaves "T" in
    // place. A merge therefore cannot set a field back to absent.
    const WinOptions merged = base.copyWithOther(WinOptions{.opacity = 0.0});
    EXPECT_EQ(merged, (WinOptions{.title = "T", .opacity = 0.0}));
    EXPECT_EQ(base.copyWith({.focus = true}), (WinOptions{.title = "T", .opacity = 1.0, .focus = true}));
    // Empty options change nothing on either side of the merge.
    EXPECT_EQ(full().copyWithOther(WinOptions{}), full());
    EXPECT_EQ(WinOptions{}.copyWithOther(full()), full());
}

TEST(WinOptions, AbsentDiffersFromFalse)
{
    EXPECT_FALSE(WinOptions{} == WinOptions{.focus = false});
    // NaN is unequal to itself, so options holding it never match, not even an identical set. Code
    // that looks for changes by comparing would see one each time.
    EXPECT_FALSE(WinOptions{.opacity = NAN} == WinOptions{.opacity = NAN});
    EXPECT_EQ(WinOptions{.focus = false}, WinOptions{.focus = false});
}

TEST(WindowEvent, TextLeavesOutTheArguments)
{
    // The arguments are left out of the text but still belong to the event, and each side of the
    // comparison below parses its own copy.
    const WindowEvent e{3, "captureResult", JsonValue::parse(R"({"colors":[]})")};
    EXPECT_EQ(e.toString(), "WindowEvent(id: 3, methodName: captureResult)");
    EXPECT_EQ(e, (WindowEvent{3, "captureResult", JsonValue::parse(R"({"colors":[]})")}));
}

} // namespace
} // namespace vandrel
