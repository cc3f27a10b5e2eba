/*
 * Pins down how the tree-based JSON wrappers treat missing, null and wrongly typed values. A field
 * read with a fallback reports the problem and returns the fallback, one without throws, and an
 * optional one returns nothing, reporting a wrong type but not an absent field. Reports collect in
 * the fixture's list reports in the order they were made, so the tests check both the result and
 * what was or was not reported. Further tests cover text unwrapped into maps and lists, the
 * nesting limit, lazy conversion and writing.
 */
#include "core/json.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel {
namespace {

using test::JsonReports;

// Parses directly, without Json::decode and its depth check; the text must be valid JSON with an
// object at the top.
JsonMap map(const char* text)
{
    return JsonMap(JsonValue::parse(text));
}

TEST_F(JsonReports, RequiredAccessorWithFallbackReportsAndFallsBack)
{
    // An int is not accepted as a double: 5 gives the fallback 0.0, while 5.5 is read as it
    // stands.
    EXPECT_EQ(map(R"({"x": 5})").getDouble("x", 0.0), 0.0);
    EXPECT_EQ(map(R"({"visible": null})").getBool("visible", true), true);
    EXPECT_EQ(map(R"({"x": 5.5})").getDouble("x", 0.0), 5.5);
    EXPECT_EQ(map(R"({"n": 5})").getInt("n", 0), 5);
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "The field 'x' has wrong type ('double' expected but 'int' given)",
                           "The field 'visible' is null but required ('bool' expected)",
                       }));
}

TEST_F(JsonReports, RequiredAccessorWithoutFallbackThrows)
{
    // The reverse holds too: 5.0 is a double by its spelling, although its value is whole.
    EXPECT_THROW(map(R"({"n": 5.0})").getInt("n"), JsonFieldTypeException);
    try {
        map("{}").getString("s");
        FAIL();
    } catch (const JsonFieldNullException& e) {
        EXPECT_EQ(e.message(), "The field 's' is null but required ('String' expected)");
        EXPECT_EQ(e.toString(), "JsonFieldNullException(message: The field 's' is null but required ('String' "
                                "expected), json: Json<JsonMap>)");
    }
    EXPECT_THROW(map(R"({"m": []})").getMap("m"), JsonFieldTypeException);
    // A problem that is thrown is not reported as well.
    EXPECT_TRUE(reports.empty());
}

TEST_F(JsonReports, OptionalAccessors)
{
    EXPECT_FALSE(map("{}").getStringOr("s").has_value());
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(map(R"({"s": 3})").getStringOr("s").has_value());
    EXPECT_EQ(reports, (std::vector<std::string>{"The field 's' has wrong type ('String' expected but 'int' given)"}));
    EXPECT_EQ(map(R"({"s": "v"})").getStringOr("s"), "v");
    EXPECT_EQ(map(R"({"m": {"a": 1}})").getMapOr("m")->getInt("a"), 1);
    EXPECT_FALSE(map(R"({"l": null})").getJsonListOr("l").has_value());
}

TEST_F(JsonReports, MapFallbackIsWrapped)
{
    // The fallback is a plain JsonValue, yet the result offers the same typed accessors as a map
    // that was found. Only the missing field is reported.
    JsonMap m = map("{}").getMap("missing", JsonValue{{"x", 1.0}});
    EXPECT_EQ(m.getDouble("x", 0.0), 1.0);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(JsonReports, AsMapOrDecodesTextsAndReportsBadText)
{
    auto m = Json(JsonValue(R"({"a": 2})")).asMapOr();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->getInt("a"), 2);
    // A text holding the encoding of a text holding JSON is unwrapped twice.
    auto twice = Json(JsonValue(JsonValue(R"({"b": 3})").dump())).asMapOr();
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->getInt("b"), 3);
    EXPECT_TRUE(reports.empty());

    EXPECT_FALSE(Json(JsonValue("not json")).asMapOr().has_value());
    ASSERT_EQ(reports.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // parser's own wording open.
    EXPECT_EQ(reports[0].rfind("The json object failed to decode (", 0), 0u);
}

// Gives exactly depth levels around inner: nested(2, "1") is [[1]].
std::string nested(std::size_t depth, const std::string& inner = "")
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Every reader recurses once per level, so decoding refuses deep texts before parsing them.
TEST_F(JsonReports, DecodingRefusesTextsNestedTooDeep)
{
    // The limit itself is still allowed; one level more is refused.
    EXPECT_NO_THROW(Json::decode(nested(kMaxJsonDepth)));
    try {
        Json::decode(nested(kMaxJsonDepth + 1));
        FAIL();
    } catch (const JsonDecodeException& e) {
        EXPECT_NE(e.message().find("nested deeper than 1024 levels"), std::string::npos) << e.message();
        EXPECT_EQ(e.json().value(), nested(kMaxJsonDepth + 1)) << "the error keeps the text as it came";
    }
    EXPECT_THROW(Json::decode(R"({"a":)" + nested(12000) + "}"), JsonDecodeException);

    // Brackets inside texts (escaped quotes too) are not nesting.
    const std::string text = R"({"a":")" + std::string(2000, '[') + R"(\"]]\\","b":)" + nested(200) + "}";
    // The text ends in an escaped quote, two brackets and an escaped backslash, which decode to 4
    // characters after the 2000 brackets. The quote behind the double backslash closes the text; a
    // scan that took it for escaped would count wrongly from there on.
    EXPECT_EQ(Json::decode(text).asMap().getString("a").size(), 2000u + 4u);

    // The same holds for a text unwrapped on the way to a map or list.
    EXPECT_FALSE(Json(JsonValue(nested(5000))).asListOr().has_value());
    EXPECT_FALSE(Json(JsonValue(R"({"a":)" + nested(5000) + "}")).asMapOr().has_value());
    // The optional forms turn the refusal into an empty result and one report each.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("nested deeper"), std::string::npos);
}

TEST_F(JsonReports, AsMapThrows)
{
    EXPECT_THROW(Json().asMap(), JsonNullException);
    EXPECT_TRUE(reports.empty());
    try {
        Json(JsonValue(5)).asMap();
        FAIL();
    } catch (const JsonTypeException& e) {
        EXPECT_EQ(e.message(), "The json object has wrong type ('Map<String, dynamic>' expected but 'int' given)");
    }
    // Unlike null, a wrong type is both reported and thrown. The report lists the forms that would
    // have been accepted, the exception only the map type.
    EXPECT_EQ(reports, (std::vector<std::string>{"The json object has wrong type ('Map<String, dynamic>, JsonMap, "
                                                 "String' expected but 'int' given)"}));
}

TEST_F(JsonReports, AsListOrReportsOnlyTheDecodeFailure)
{
    EXPECT_FALSE(Json(JsonValue("[1,")).asListOr().has_value());
    // A failed decode gives one report, with no second one about the type of the text.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("failed to decode"), std::string::npos);
    EXPECT_EQ(Json(JsonValue("[1,2]")).asListOr()->size(), 2u);
}

TEST_F(JsonReports, LazyConversionsThrowWhenTheBadElementIsReached)
{
    JsonList list(JsonValue::parse(R"([1, "x"])"));
    auto ints = list.cast<std::int64_t>();
    auto it = ints.begin();
    EXPECT_EQ(*it, 1);
    // Conversion happens on dereference, so stepping onto the bad element does not throw yet;
    // reading it does.
    ++it;
    EXPECT_THROW(*it, JsonTypeException);

    JsonList maps(JsonValue::parse(R"([{"a": 1}, null])"));
    auto seq = maps.convertJsonMap([](const JsonMap& m) { return m.getInt("a"); });
    auto mi = seq.begin();
    EXPECT_EQ(*mi, 1);
    ++mi;
    EXPECT_THROW(*mi, JsonNullException);
}

TEST_F(JsonReports, ConvertEachKeepsKeyOrder)
{
    JsonMap m = map(R"({"z": 1, "a": 2, "m": 3})");
    std::string keys;
    for (const std::string& k : m.convertEach([](const std::string& key, const Json&) { return key; }))
        keys += k;
    // Keys come in the order of the text, not sorted, which would give "amz".
    EXPECT_EQ(keys, "zam");
}

TEST(JsonWriting, RealsAlwaysCarryAFraction)
{
    JsonValue j = JsonValue::object();
    putReal(j, "w", 1.0);
    putReal(j, "bad", std::nan(""));
    j["n"] = 2;
    EXPECT_EQ(j.dump(), R"({"w":1.0,"bad":0.0,"n":2})");
    JsonMap back = JsonMap(JsonValue::parse(j.dump()));
    // Reading 1.0 back works because the fraction was written; a bare 1 would be an int, and this
    // accessor would throw.
    EXPECT_EQ(back.getDouble("w"), 1.0);
    EXPECT_EQ(back.getInt("n"), 2);
}

TEST(JsonKinds, Names)
{
    EXPECT_EQ(jsonKindName(JsonValue::parse("5")), "int");
    // The spelling decides, not the value: the exponent makes 5e2 a double although it equals 500,
    // while -0 has neither fraction nor exponent and stays an int.
    EXPECT_EQ(jsonKindName(JsonValue::parse("5e2")), "double");
    EXPECT_EQ(jsonKindName(JsonValue::parse("-0")), "int");
    EXPECT_EQ(jsonKindName(JsonValue::parse("\"s\"")), "String");
    EXPECT_EQ(jsonKindName(JsonValue::parse("{}")), "Map<String, dynamic>");
    EXPECT_EQ(jsonKindName(JsonValue::parse("[]")), "List<dynamic>");
    EXPECT_EQ(Json(JsonMap()).toString(), "Json<JsonMap>");
}

} // namespace
} // namespace vandrel
