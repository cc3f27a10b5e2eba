/*
 * Checks two value types, the crop rectangle and the text style, through their public calls alone.
 * A crop is built from edges or from a corner and a size, then read back as edges, text or JSON,
 * and the edges are compared through one shared helper. The JSON tests also read the messages
 * gathered while a record is loaded, since a bad field does not stop the load but reads as zero.
 * The text style is checked by its defaults and by copies in which a few fields are replaced.
 */
#include "core/observable.h"
#include "draw/models/crop_rect.h"
#include "draw/models/draw_text_style.h"
#include "platform/microtask_queue.h"
#include "draw/draw_test_support.h"

#include <gtest/gtest.h>

#include <concepts>
#include <limits>

namespace vandrel {
namespace {

// The values are edges, not sizes: a crop made with left 0.1 and width 0.5 is expected here with
// right 0.6.
struct Edges {
    double left, top, right, bottom, rotation;
};

::testing::AssertionResult hasEdges(const CropRect& c, const Edges& e)
{
    // Right and bottom may come from a sum such as 0.2 + 0.4, which is off in its last digit, so
    // edges get a tolerance. The rotation must match exactly.
    const double tolerance = 1e-12;
    if (std::abs(c.left() - e.left) <= tolerance && std::abs(c.top() - e.top) <= tolerance &&
        std::abs(c.right() - e.right) <= tolerance && std::abs(c.bottom() - e.bottom) <= tolerance &&
        c.rotation() == e.rotation)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c.toString();
}

TEST(CropRect, ConstructionKeepsTheEdgesAsGiven)
{
    const CropRect c = CropRect::fromLTWH(0.1, 0.2, 0.5, 0.5);
    EXPECT_TRUE(hasEdges(c, {0.1, 0.2, 0.6, 0.7, 0.0}));
    EXPECT_DOUBLE_EQ(c.width(), 0.5);

    // A negative width is kept and the edges are not swapped: 0.8 - 0.3 puts right at 0.5, to the
    // left of left.
    const CropRect reversed = CropRect::fromLTWH(0.8, 0.1, -0.3, 0.5);
    EXPECT_TRUE(hasEdges(reversed, {0.8, 0.1, 0.5, 0.6, 0.0}));
    EXPECT_DOUBLE_EQ(reversed.width(), -0.3);

    EXPECT_TRUE(hasEdges(CropRect::fromLTRB(0.2, 0.3, 0.4, 0.9), {0.2, 0.3, 0.4, 0.9, 0.0}));
    EXPECT_TRUE(hasEdges(CropRect::zero(), {0, 0, 0, 0, 0}));
    EXPECT_TRUE(hasEdges(CropRect::whole(), {0, 0, 1, 1, 0}));
    EXPECT_EQ(c.center(), QPointF(0.35, 0.45));
    EXPECT_EQ(c.bottomRight(), QPointF(0.6, 0.7));
}

TEST(CropRect, TranslateKeepsSizeAndRotation)
{
    const CropRect moved = CropRect::fromLTWH(0.1, 0.2, 0.5, 0.4, 0.3).translate(0.1, 0);
    EXPECT_DOUBLE_EQ(moved.left(), 0.2);
    EXPECT_DOUBLE_EQ(moved.width(), 0.5);
    EXPECT_DOUBLE_EQ(moved.height(), 0.4);
    EXPECT_EQ(moved.rotation(), 0.3);
}

TEST(CropRect, EmptyCropIsUsedAsTheWholeImage)
{
    struct Case {
        const char* name;
        CropRect crop;
        bool empty;
    };
    // Empty means no area or no finite one. The sign does not matter: -0.3 by 0.5 still has an
    // area, so a check for a width of zero or less would fail the reversed case.
    const Case cases[] = {
        {"zero", CropRect::zero(), true},
        {"zero width", CropRect::fromLTWH(0.2, 0.2, 0, 0.5, 0.4), true},
        {"zero height", CropRect::fromLTWH(0.2, 0.2, 0.5, 0), true},
        {"infinite", CropRect::fromLTWH(0, 0, std::numeric_limits<double>::infinity(), 1), true},
        {"reversed but with area", CropRect::fromLTWH(0.8, 0.1, -0.3, 0.5), false},
        {"part", CropRect::fromLTWH(0.1, 0.2, 0.5, 0.5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.crop.isEmpty(), c.empty) << c.name;
        const CropRect used = c.crop.usable();
        // Only the edges are replaced by the whole image; the rotation stays. The zero width case
        // therefore expects 0, 0, 1, 1 with its own 0.4.
        const Edges expected = c.empty ? Edges{0, 0, 1, 1, c.crop.rotation()}
                                       : Edges{c.crop.left(), c.crop.top(), c.crop.right(), c.crop.bottom(),
                                               c.crop.rotation()};
        EXPECT_TRUE(hasEdges(used, expected)) << c.name;
    }
}

TEST(CropRect, EqualValuesAreStillDistinctForObservables)
{
    // With no equality on the type, the observable cannot drop a new value for being equal to the
    // old one. Adding an operator== would stop the build here, before the listener's count could
    // change.
    static_assert(!std::equality_comparable<CropRect>);
    Observable<CropRect> crop(CropRect::whole());
    int deliveries = 0;
    crop.addListener(VoidCallback([&deliveries] { ++deliveries; }));
    crop.setValue(CropRect::whole());
    flushMicrotasks();
    // One delivery in all, counted after the microtasks have run: setting an equal value still
    // tells the listener, and tells it once.
    EXPECT_EQ(deliveries, 1);
}

TEST(CropRect, TextForm)
{
    // The text gives edges although the crop was built from a size: the bottom is 0.5 + 0.5 = 1.0.
    EXPECT_EQ(CropRect::fromLTWH(0, 0.5, 1, 0.5, 0.25).toString(),
              "CropRect(rect: Rect.fromLTRB(0.0, 0.5, 1.0, 1.0), rotation: 0.25)");
}

class CropRectJson : public test::JsonReports {};

TEST_F(CropRectJson, WritesKeysInOrderAsReals)
{
    // Comparing the dumped text pins the order of the keys and the ".0" of whole numbers. Reading
    // relies on the latter, because an integer is refused where a double is expected.
    EXPECT_EQ(CropRect::whole().toJson().dump(),
              R"({"left":0.0,"top":0.0,"width":1.0,"height":1.0,"rotation":0.0})");
    const CropRect c = CropRect::fromLTWH(0.125, 0.25, -0.5, 0.75, 1.5);
    EXPECT_EQ(c.toJson().dump(), R"({"left":0.125,"top":0.25,"width":-0.5,"height":0.75,"rotation":1.5})");
    // The record holds the width, so the right edge is worked out again on loading: 0.125 - 0.5 =
    // -0.375.
    EXPECT_TRUE(hasEdges(CropRect::fromJson(JsonMap(c.toJson())), {0.125, 0.25, -0.375, 1.0, 1.5}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(CropRectJson, MissingOrIntegerValuesReadAsZero)
{
    EXPECT_TRUE(hasEdges(CropRect::fromJson(test::jsonMap(R"({"left": 0.1, "top": 0.2, "width": 0.3, "height": 0.4})")),
                         {0.1, 0.2, 0.4, 0.6000000000000001, 0.0}));
    EXPECT_EQ(reports, std::vector<std::string>{"The field 'rotation' is null but required ('double' expected)"});

    reports.clear();
    EXPECT_TRUE(hasEdges(CropRect::fromJson(test::jsonMap("{}")), {0, 0, 0, 0, 0}));
    // One report for each of the five keys; the first missing key does not end the reading.
    EXPECT_EQ(reports.size(), 5u);

    reports.clear();
    const CropRect integerWidth = CropRect::fromJson(
        test::jsonMap(R"({"left": 0.0, "top": 0.0, "width": 1, "height": 1.0, "rotation": 0.0})"));
    // The integer 1 is not converted to 1.0: the field falls back to zero and the report names
    // both types.
    EXPECT_EQ(integerWidth.width(), 0.0);
    EXPECT_EQ(reports, std::vector<std::string>{"The field 'width' has wrong type ('double' expected but 'int' given)"});
}

TEST(DrawTextStyle, DefaultsAndCopyWith)
{
    const DrawTextStyle base;
    EXPECT_EQ(base.fontSize(), 14.0);
    EXPECT_EQ(base.fontWeight(), 400);
    EXPECT_EQ(base.fontStyle(), DrawFontStyle::normal);
    EXPECT_FALSE(base.decoration().has_value());
    EXPECT_EQ(base.letterSpacing(), 0.0);
    EXPECT_FALSE(base.wordSpacing().has_value());
    EXPECT_EQ(base.height(), 1.0);
    EXPECT_EQ(base.fontFamily(), "Arial");
    EXPECT_EQ(DrawTextStyle::measureDefault(), base.copyWith({.fontSize = 12.0}));

    // Each field differs from its default, so a copy that fell back to a default instead of this
    // style's value would be noticed.
    const DrawTextStyle decorated(20, 700, DrawFontStyle::italic,
                                  std::vector<HtmlTextDecoration>{HtmlTextDecoration::underline}, 1.5, 2.0, 1.2,
                                  "Inter");
    struct Case {
        const char* name;
        DrawTextStyle actual;
        DrawTextStyle expected;
    };
    const auto decoration = decorated.decoration();
    // A field left out keeps the value of the style copied from. A zero counts as given: the
    // letter spacing of 0.0 in the last case must replace 1.5.
    const Case cases[] = {
        {"nothing given", decorated.copyWith({}), decorated},
        {"family", decorated.copyWith({.fontFamily = "Roboto"}),
         DrawTextStyle(20, 700, DrawFontStyle::italic, decoration, 1.5, 2.0, 1.2, "Roboto")},
        {"size and weight", decorated.copyWith({.fontSize = 9.0, .fontWeight = 300}),
         DrawTextStyle(9, 300, DrawFontStyle::italic, decoration, 1.5, 2.0, 1.2, "Inter")},
        {"style, height and spacing",
         decorated.copyWith({.fontStyle = DrawFontStyle::normal, .height = 2.0, .letterSpacing = 0.0}),
         DrawTextStyle(20, 700, DrawFontStyle::normal, decoration, 0.0, 2.0, 2.0, "Inter")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
        // Decoration and word spacing always stay.
        EXPECT_EQ(c.actual.decoration(), decoration) << c.name;
        EXPECT_EQ(c.actual.wordSpacing(), std::optional<double>(2.0)) << c.name;
    }
}

} // namespace
} // namespace vandrel
