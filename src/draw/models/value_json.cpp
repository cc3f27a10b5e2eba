/*
 * Converts small drawing values to and from JSON maps. The writer and the record reader of a type
 * hold its actual format. The tree forms add none of their own: they run the same writer through
 * treeOf, or the same record reader through fromMap, so a change of key or fallback is made once
 * for both paths. Enumerations go through the shared templates instead, and mergeJsonEntries works
 * on finished trees.
 */
#include "draw/models/value_json.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace vandrel {

namespace {

// A map of reals in the given order.
void writeReals(JsonWriter& out, std::initializer_list<std::pair<const char*, double>> entries)
{
    out.beginObject();
    for (const auto& [key, value] : entries)
        out.real(key, value);
    out.endObject();
}

// The tree form of a writer.
template <class T, class W>
JsonValue treeOf(const T& value, W write)
{
    // The writer gets the whole tree to itself, so it must write exactly one complete value, as
    // the map writers here do.
    return jsonValueOf([&](JsonWriter& out) { write(out, value); });
}

// A reader of records applied to a map.
template <class R>
auto fromMap(const JsonMap& map, R read)
{
    return readJsonMap(map, [&](const JsonRecord& record) { return read(record); });
}

} // namespace

void writeOffset(JsonWriter& out, const QPointF& offset)
{
    writeReals(out, {{"dx", offset.x()}, {"dy", offset.y()}});
}

QPointF offsetFromJson(const JsonRecord& record)
{
    const double dx = record.getDouble("dx", 0.0);
    const double dy = record.getDouble("dy", 0.0);
    return {dx, dy};
}

JsonValue offsetToJson(const QPointF& offset)
{
    return treeOf(offset, writeOffset);
}

QPointF offsetFromJson(const JsonMap& map)
{
    // The lambda is needed because offsetFromJson names two overloads, from which fromMap could
    // not deduce its reader type. The write functions have one form each and are passed by name.
    // The other map readers follow the same pattern.
    return fromMap(map, [](const JsonRecord& r) { return offsetFromJson(r); });
}

void writeAlignment(JsonWriter& out, const Alignment& alignment)
{
    writeReals(out, {{"x", alignment.x()}, {"y", alignment.y()}});
}

Alignment alignmentFromJson(const JsonRecord& record)
{
    const double x = record.getDouble("x", 0.0);
    const double y = record.getDouble("y", 0.0);
    return {x, y};
}

JsonValue alignmentToJson(const Alignment& alignment)
{
    return treeOf(alignment, writeAlignment);
}

Alignment alignmentFromJson(const JsonMap& map)
{
    return fromMap(map, [](const JsonRecord& r) { return alignmentFromJson(r); });
}

void writeMargin(JsonWriter& out, const QMarginsF& margin)
{
    writeReals(out, {{"left", margin.left()}, {"top", margin.top()}, {"right", margin.right()}, {"bottom", margin.bottom()}});
}

QMarginsF marginFromJson(const JsonRecord& record)
{
    const double left = record.getDouble("left", 0.0);
    const double top = record.getDouble("top", 0.0);
    const double right = record.getDouble("right", 0.0);
    const double bottom = record.getDouble("bottom", 0.0);
    return {left, top, right, bottom};
}

JsonValue marginToJson(const QMarginsF& margin)
{
    return treeOf(margin, writeMargin);
}

QMarginsF marginFromJson(const JsonMap& map)
{
    return fromMap(map, [](const JsonRecord& r) { return marginFromJson(r); });
}

void writeSize(JsonWriter& out, const QSizeF& size)
{
    writeReals(out, {{"width", size.width()}, {"height", size.height()}});
}

QSizeF sizeFromJson(const JsonRecord& record)
{
    // A missing side reads as 100, not 0, so an empty map gives 100 x 100, while a stored 0 stays
    // 0.
    const double width = record.getDouble("width", 100.0);
    const double height = record.getDouble("height", 100.0);
    return {width, height};
}

JsonValue sizeToJson(const QSizeF& size)
{
    return treeOf(size, writeSize);
}

QSizeF sizeFromJson(const JsonMap& map)
{
    return fromMap(map, [](const JsonRecord& r) { return sizeFromJson(r); });
}

void writeTextAlignVertical(JsonWriter& out, const TextAlignVertical& align)
{
    writeReals(out, {{"y", align.y()}});
}

TextAlignVertical textAlignVerticalFromJson(const JsonRecord& record)
{
    return TextAlignVertical(record.getDouble("y", 0.0));
}

JsonValue textAlignVerticalToJson(const TextAlignVertical& align)
{
    return treeOf(align, writeTextAlignVertical);
}

TextAlignVertical textAlignVerticalFromJson(const JsonMap& map)
{
    return fromMap(map, [](const JsonRecord& r) { return textAlignVerticalFromJson(r); });
}

void writeFontWeight(JsonWriter& out, int weight)
{
    // The weight is written as it stands; limiting it to the standard steps is left to the reader.
    out.beginObject();
    out.integer("value", weight);
    out.endObject();
}

int fontWeightFromJson(const JsonRecord& record)
{
    const auto weight = record.getIntOr("value");
    // 700 passes; 450 leaves 50 over when divided by 100 and reads as 400, as do 0, 1000 and a
    // missing value. The range test also guarantees that the cast below fits an int.
    if (!weight || *weight < 100 || *weight > 900 || *weight % 100 != 0)
        return 400;
    return static_cast<int>(*weight);
}

JsonValue fontWeightToJson(int weight)
{
    return treeOf(weight, writeFontWeight);
}

int fontWeightFromJson(const JsonMap& map)
{
    return fromMap(map, [](const JsonRecord& r) { return fontWeightFromJson(r); });
}

void writeFontStyle(JsonWriter& out, DrawFontStyle style)
{
    writeEnum(out, style);
}

DrawFontStyle fontStyleFromJson(const JsonRecord& record)
{
    return enumFromJson(record, DrawFontStyle::normal);
}

JsonValue fontStyleToJson(DrawFontStyle style)
{
    return enumToJson(style);
}

DrawFontStyle fontStyleFromJson(const JsonMap& map)
{
    return enumFromJson(map, DrawFontStyle::normal);
}

void writeTextDecoration(JsonWriter& out, const std::vector<HtmlTextDecoration>& decoration)
{
    // An empty decoration still writes its key with an empty array, which reads back as no
    // decoration.
    out.beginObject();
    out.beginArray("value");
    for (HtmlTextDecoration d : decoration)
        out.string(enumNameView(d));
    out.endArray();
    out.endObject();
}

JsonValue textDecorationToJson(const std::vector<HtmlTextDecoration>& decoration)
{
    return treeOf(decoration, writeTextDecoration);
}

namespace {

// Shared by both decoration readers, so they filter alike: ["underline", 5, "underline",
// "overline"] gives underline, overline. The number is skipped before its text is asked for, and
// the repeat is found by a plain search, short enough because the result holds each value once.
std::vector<HtmlTextDecoration> decorationOf(const std::optional<JsonEntries>& names)
{
    std::vector<HtmlTextDecoration> out;
    if (!names)
        return out;
    for (const JsonElement entry : *names) {
        if (!entry.isString())
            continue;
        const auto value = byNameOr<HtmlTextDecoration>(entry.string());
        if (value && std::find(out.begin(), out.end(), *value) == out.end())
            out.push_back(*value);
    }
    return out;
}

} // namespace

std::vector<HtmlTextDecoration> textDecorationFromJson(const JsonRecord& record)
{
    return decorationOf(record.getListOr("value"));
}

std::vector<HtmlTextDecoration> textDecorationFromJson(const std::optional<JsonList>& names)
{
    if (!names)
        return {};
    // The tree is wrapped as a document so that its entries have the type decorationOf reads. The
    // document must outlive that call; the result holds enumeration values only and needs neither
    // afterwards.
    const JsonDocument document = JsonDocument::ofTree(names->raw());
    return decorationOf(document.root().entries());
}

void mergeJsonEntries(JsonValue& into, JsonValue from, bool overwrite)
{
    // Anything but an object has no keys to merge and leaves the target untouched.
    if (!from.is_object())
        return;
    for (auto it = from.begin(); it != from.end(); ++it) {
        // Looked up afresh for each entry, so no iterator is kept across an insertion. With {a: 1,
        // b: 2} and {b: 3, c: 4} the result is {a: 1, b: 2, c: 4}, or b: 3 when overwriting.
        auto existing = into.find(it.key());
        if (existing == into.end())
            into[it.key()] = std::move(it.value());
        else if (overwrite)
            *existing = std::move(it.value());
    }
}

} // namespace vandrel
