/*
 * Holds the streaming writer, the writer that works in pieces and the document reader to the
 * behaviour of the tree-based JSON classes. The same input goes through both sides, and the
 * resulting texts, values, reports and error messages are compared. In the tests built on
 * JsonReports, problems that a reader reports without throwing collect in the shared list reports,
 * so its contents must be moved away before a second reader is measured.
 */
#include "core/json_pieces.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vandrel {
namespace {

using test::JsonReports;

// The writer gives the tree writer's text, digit for digit and escape for escape.
TEST(JsonWriter, WritesWhatTheTreeWriterWrites)
{
    // Includes negative zero, magnitudes where a writer may change between plain and exponent
    // form, the smallest subnormal, the smallest normal and the largest finite double.
    const double reals[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 1e15, 1e16, 1e17, 123456789012345678.0, 1e-4,
                            1e-5, 1e-7, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 100.0, 6.28};
    // The length 5 is given because a string built from the bare literal would end at the NUL.
    const std::string texts[] = {"", "plain", "quote \" and \\ back", "tab\tline\nfeed\rform\fback\b",
                                 std::string("nul\0x", 5), "\x01\x1f\x7f", "grüße ✓ 𝄞", "/slash/"};
    JsonWriter out;
    JsonValue tree = JsonValue::array();
    out.beginArray();
    for (double r : reals) {
        out.real(r);
        tree.push_back(r);
    }
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    for (int i = 0; i < 200; ++i) {
        // The divisor runs from 1 to 2^19, so the bound on the magnitude falls from a million to
        // about 2 and the digits move behind the point.
        const double r = spread(random) / (1 << (i % 20));
        out.real(r);
        tree.push_back(r);
    }
    // The smallest 64-bit integer has no positive counterpart, so a writer that negates first and
    // prints the digits afterwards would fail on it.
    for (std::int64_t n : {std::int64_t(0), std::int64_t(-7), std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max()}) {
        out.integer(n);
        tree.push_back(n);
    }
    for (const std::string& s : texts) {
        out.string(s);
        tree.push_back(s);
        // The same text held as a QString (names, labels).
        const QString held = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
        out.string(held);
        tree.push_back(held.toUtf8().toStdString());
    }
    // A lone surrogate, which the UTF-8 conversion replaces.
    out.string(QString(QChar(0xD800)) + "x");
    tree.push_back((QString(QChar(0xD800)) + "x").toUtf8().toStdString());
    // Inside an object a name can be passed along with the value or set by key() just before an
    // unnamed one, as for the null here. A whole tree can be embedded too, and its keys stay in
    // their order, b before a.
    out.beginObject();
    out.boolean("yes", true);
    out.key("nothing");
    out.null();
    out.beginArray("empty");
    out.endArray();
    out.beginObject("inner");
    out.string("k", QString::fromUtf8("ä"));
    out.endObject();
    out.value("kept", JsonValue::parse(R"({"b":[1,2.5,"x"],"a":null})"));
    out.endObject();
    out.endArray();
    tree.push_back(JsonValue::parse(R"({"yes":true,"nothing":null,"empty":[],"inner":{"k":"ä"},"kept":{"b":[1,2.5,"x"],"a":null}})"));
    EXPECT_EQ(out.text(), tree.dump());
}

TEST(JsonWriter, NonFiniteRealsAreWrittenAsZeroAndBadTextIsRefused)
{
    JsonWriter out;
    out.beginArray();
    // Neither NaN nor an infinity has a JSON form. Both become 0.0, still with a fraction so that
    // they read back as reals, and the sign of the infinity is lost.
    out.real(std::numeric_limits<double>::quiet_NaN());
    out.real(-std::numeric_limits<double>::infinity());
    out.endArray();
    EXPECT_EQ(out.text(), "[0.0,0.0]");
    JsonWriter bad;
    // C3 opens a two-byte UTF-8 sequence, but 28 is a plain bracket and cannot continue it.
    EXPECT_ANY_THROW(bad.string(std::string_view("\xC3\x28")));
}

// A text written in pieces, a little at a time, is the text written at once: values handed on at
// any depth, in objects and arrays, among texts holding the very bytes a mark is made of.
TEST(JsonPieces, PutTogetherTheyAreTheTextWrittenAtOnce)
{
    // A tree of nodes, each {"name", "children": [...]}; `later` hands the children on.
    struct Node {
        std::string name;
        std::vector<Node> children;
        // Serves both ways of writing. A plain writer has no pieces and gets the children by
        // recursion; otherwise each child is left for later. The "after" field follows the array,
        // so a child written later has to be put into the middle of its parent's text, not at its
        // end.
        void write(JsonWriter& out) const
        {
            out.beginObject();
            out.string("name", name);
            out.beginArray("children");
            for (const Node& child : children) {
                // The function left for later refers to the child and does not copy it, so the
                // tree must stay alive and unchanged until the last piece is written.
                if (JsonPieces* pieces = out.pieces())
                    pieces->later(out, [&child](JsonWriter& piece) { child.write(piece); });
                else
                    child.write(out);
            }
            out.endArray();
            out.real("after", 1.5);
            out.endObject();
        }
    };
    Node root{"root", {}};
    for (int i = 0; i < 12; ++i) {
        Node child{"child \x01" + std::to_string(i) + "\x02", {}};
        // i % 4 gives 0, 1, 2, 3 three times over, which makes 18 grandchildren, each with one
        // leaf.
        for (int j = 0; j < i % 4; ++j)
            child.children.push_back(Node{"grandchild " + std::to_string(j), {Node{"leaf", {}}}});
        root.children.push_back(child);
    }
    JsonWriter whole;
    root.write(whole);
    for (const bool sliced : {false, true}) {
        SCOPED_TRACE(sliced ? "a piece at a time" : "all at once");
        JsonPieces pieces([&root](JsonWriter& out) { root.write(out); });
        int slices = 1;
        // The earliest time point has always passed, so a call stops after one piece; the latest
        // never comes, so one call writes everything.
        const auto until = sliced ? std::chrono::steady_clock::time_point::min() : std::chrono::steady_clock::time_point::max();
        // False means that work is left. The final call returns true and is not counted by the
        // loop, which is why slices starts at 1. Sliced, that makes 1 + 12 + 18 + 18 = 49.
        while (!pieces.writeUntil(until))
            ++slices;
        EXPECT_EQ(slices, sliced ? 1 + 12 + 18 + 18 : 1) << "a piece a slice: the root, 12 children, 18 grandchildren and their leaves";
        EXPECT_EQ(JsonPieces::assemble(pieces.take()), whole.text());
    }
    // A floor of bytes a slice: a text well below it is written in one slice, however short the
    // time (the pieces hold their marks besides the text); a longer one in slices of at least that
    // much.
    for (const std::size_t floor : {2 * whole.text().size(), whole.text().size() / 3}) {
        JsonPieces pieces([&root](JsonWriter& out) { root.write(out); });
        int slices = 1;
        while (!pieces.writeUntil(std::chrono::steady_clock::time_point::min(), floor))
            ++slices;
        EXPECT_EQ(slices > 1, floor < whole.text().size()) << floor;
        // Three slices of a third nearly cover the text, and the marks and the rounding down of
        // the floor can call for a fourth.
        EXPECT_LE(slices, 4) << floor;
        EXPECT_EQ(JsonPieces::assemble(pieces.take()), whole.text());
    }
    // The copy lies at another address, so equality here shows that the fingerprint depends on the
    // content; dropping the first character must change it.
    EXPECT_EQ(TextFingerprint::of(whole.text()), TextFingerprint::of(std::string(whole.text())));
    EXPECT_NE(TextFingerprint::of(whole.text()), TextFingerprint::of(whole.text().substr(1)));
}

// The record reader reports and falls back exactly as JsonMap does.
TEST_F(JsonReports, RecordFieldsReadAsTheMapReaderReadsThem)
{
    const char* text = R"({"x": 5, "y": 2.5, "s": "a", "b": null, "m": {"k": 1}, "l": [1, 2], "n": 3})";
    const JsonMap map(JsonValue::parse(text));
    std::vector<std::string> mapReports;
    const auto readMap = [&] {
        // Braces evaluate their elements from left to right, so both readers produce their reports
        // in the same order and the lists can be compared directly.
        return std::vector<double>{map.getDouble("x", -1.0), map.getDouble("y", -1.0), map.getDouble("missing", -1.0),
                                   double(map.getInt("y", -1)), double(map.getInt("n", -1)),
                                   map.getBool("b", true) ? 1.0 : 0.0, map.getString("s", "z") == "a" ? 1.0 : 0.0,
                                   double(map.getMap("l", JsonValue::object()).size()),
                                   map.getDoubleOr("x").value_or(-2.0), map.getDoubleOr("b").value_or(-2.0),
                                   double(map.getMapOr("m").has_value()), double(map.getJsonListOr("m").has_value())};
    };
    const JsonDocument document(text);
    const JsonRecord record = document.root().record();
    const auto readRecord = [&] {
        return std::vector<double>{record.getDouble("x", -1.0), record.getDouble("y", -1.0),
                                   record.getDouble("missing", -1.0), double(record.getInt("y", -1)),
                                   double(record.getInt("n", -1)), record.getBool("b", true) ? 1.0 : 0.0,
                                   record.getString("s", "z") == "a" ? 1.0 : 0.0,
                                   double(record.getMapOrEmpty("l").size()), record.getDoubleOr("x").value_or(-2.0),
                                   record.getDoubleOr("b").value_or(-2.0), double(record.getMapOr("m").has_value()),
                                   double(record.getListOr("m").has_value())};
    };
    const std::vector<double> fromMap = readMap();
    // mapReports is empty before the swap, so reports starts empty for the record reader.
    mapReports.swap(reports);
    EXPECT_EQ(readRecord(), fromMap);
    EXPECT_EQ(reports, mapReports);
    // The seven are x as a double (twice), the missing field, y as an int, the null b as a bool, l
    // as a map and m as a list. The optional read of the null b stays silent.
    EXPECT_EQ(reports.size(), 7u);

    // Required fields throw the same errors.
    for (const char* key : {"missing", "x", "b"}) {
        // Stays empty if the map reader does not throw, and then the comparison with the record's
        // error fails.
        std::string expected;
        try {
            map.getDouble(key);
        } catch (const JsonException& e) {
            expected = e.toString();
        }
        try {
            record.getDouble(key);
            ADD_FAILURE() << key;
        } catch (const JsonException& e) {
            EXPECT_EQ(e.toString(), expected) << key;
        }
    }
    EXPECT_EQ(record.getMap("m").getInt("k"), 1);
    EXPECT_EQ(record.getList("l").size(), 2u);
}

TEST_F(JsonReports, ElementsReadAsMapsAsTheTreeReaderReadsThem)
{
    const JsonDocument document(R"([{"a": 1}, "{\"a\": 2}", "nope", 7, null])");
    std::vector<std::string> got;
    for (const JsonElement element : document.root().entries()) {
        try {
            // Text holding a JSON object is decoded on the way, so the second element gives 2. An
            // element that cannot become a map gives an empty result; were it to throw, the class
            // name would land in the list and fail the comparison.
            const auto a = readAsMapOr(element, [](const JsonRecord& r) { return r.getInt("a", 0); });
            got.push_back(a ? std::to_string(*a) : "none");
        } catch (const JsonException& e) {
            got.push_back(e.className());
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "none", "none", "none"}));
    EXPECT_EQ(reports.size(), 2u) << "a text that is not JSON and a number are reported; null is not";
}

TEST(JsonDocument, TextsTheFastParserTakesDifferentlyReadAsTheTreeReaderReadsThem)
{
    for (const char* text : {"not json", "{\"a\":", "[1,]", "{} x", ""}) {
        std::string expected;
        try {
            Json::decode(text);
        } catch (const JsonDecodeException& e) {
            expected = e.message();
        }
        // Makes sure the tree reader refused the text, so that there is a message to compare with.
        ASSERT_FALSE(expected.empty()) << text;
        try {
            // With round brackets this line would declare a function taking a parameter named
            // text, and nothing would be parsed.
            JsonDocument document{std::string_view(text)};
            ADD_FAILURE() << text;
        } catch (const JsonDecodeException& e) {
            EXPECT_EQ(e.message(), expected) << text;
        }
    }
    // A byte-order mark and an integer past 64 bits: the tree reader takes both.
    const JsonDocument marked("\xEF\xBB\xBF{\"a\": 1.5, \"big\": 123456789012345678901234567890}");
    const JsonRecord record = marked.root().record();
    EXPECT_EQ(record.getDouble("a", 0.0), 1.5);
    // The 30-digit integer does not fit 64 bits and is kept as a real, with its lower digits
    // rounded.
    EXPECT_TRUE(record.get("big")->isReal());

    // Nesting past the limit is refused with a message, not a crash.
    const std::string deep = std::string(JsonDocument::kMaxDepth + 10, '[') + std::string(JsonDocument::kMaxDepth + 10, ']');
    // The brackets balance, so depth is the only reason to refuse the text.
    EXPECT_THROW(JsonDocument{deep}, JsonDecodeException);
}

TEST(JsonDocument, RecordsKeptAsTreesComeBackUnchanged)
{
    const char* text = R"({"z":1,"a":[true,null,-0,1.0E+2,"s\n"],"m":{"x":{}},"u":18446744073709551615})";
    const JsonDocument document(text);
    // Compared with the tree's output and not with the input, since a spelling such as 1.0E+2 need
    // not survive. The last number, 2^64 - 1, fits only an unsigned 64-bit integer.
    EXPECT_EQ(document.root().toValue().dump(), JsonValue::parse(text).dump());
    // A repeated key: the first value is the one read and kept.
    const JsonDocument twice(R"({"k":1,"k":2})");
    EXPECT_EQ(twice.root().record().getInt("k", 0), 1);
    EXPECT_EQ(twice.root().toValue().dump(), R"({"k":1})");
}

} // namespace
} // namespace vandrel
