#pragma once

#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "draw/common/alignment.h"
#include "draw/extensions/text_align_vertical_extension.h"
#include "draw/common/draw_enums.h"
#include "draw/models/draw_text_style.h"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// The small value forms of the document JSON. Each has a writer (the value at the writer's place)
// and a record reader for the document paths, and the tree forms (JsonValue, JsonMap) on top of
// them. Reals are always written with a fraction; each reader takes the fallback of a missing or
// mistyped member (reported by the strict reader).

// An enumeration value as its one-key map: {"stroke_cap": "round"}.
template <class E>
void writeEnum(JsonWriter& out, E value)
{
    out.beginObject();
    out.string(EnumTable<E>::jsonKey, enumNameView(value));
    out.endObject();
}

template <class E>
JsonValue enumToJson(E value)
{
    return jsonValueOf([value](JsonWriter& out) { writeEnum(out, value); });
}

// The value named in such a map; a missing key or an unknown name gives the fallback.
template <class E>
E enumFromJson(const JsonRecord& record, E fallback)
{
    const auto name = record.getStringOr(EnumTable<E>::jsonKey);
    return (name ? byNameOr<E>(*name) : std::nullopt).value_or(fallback);
}

template <class E>
E enumFromJson(const JsonMap& map, E fallback)
{
    return readJsonMap(map, [fallback](const JsonRecord& record) { return enumFromJson<E>(record, fallback); });
}

// The enumeration stored under `key` of a record; a missing map reads as an empty one.
template <class E>
E enumField(const JsonRecord& record, std::string_view key, E fallback)
{
    return enumFromJson<E>(record.getMapOrEmpty(key), fallback);
}

// {"dx", "dy"}, default 0.
void writeOffset(JsonWriter& out, const QPointF& offset);
QPointF offsetFromJson(const JsonRecord& record);
JsonValue offsetToJson(const QPointF& offset);
QPointF offsetFromJson(const JsonMap& map);

// {"x", "y"}, default 0 (the centre).
void writeAlignment(JsonWriter& out, const Alignment& alignment);
Alignment alignmentFromJson(const JsonRecord& record);
JsonValue alignmentToJson(const Alignment& alignment);
Alignment alignmentFromJson(const JsonMap& map);

// {"left", "top", "right", "bottom"}, default 0.
void writeMargin(JsonWriter& out, const QMarginsF& margin);
QMarginsF marginFromJson(const JsonRecord& record);
JsonValue marginToJson(const QMarginsF& margin);
QMarginsF marginFromJson(const JsonMap& map);

// {"width", "height"}, default 100 each.
void writeSize(JsonWriter& out, const QSizeF& size);
QSizeF sizeFromJson(const JsonRecord& record);
JsonValue sizeToJson(const QSizeF& size);
QSizeF sizeFromJson(const JsonMap& map);

template <>
struct EnumTable<HtmlTextDecoration> {
    static constexpr std::string_view typeName = "HtmlTextDecoration";
    static constexpr std::string_view jsonKey = "value";
    static constexpr auto names = std::to_array<std::string_view>({"none", "underline", "overline", "lineThrough"});
};
template <>
struct EnumTable<DrawFontStyle> {
    static constexpr std::string_view typeName = "DrawFontStyle";
    static constexpr std::string_view jsonKey = "value";
    static constexpr auto names = std::to_array<std::string_view>({"normal", "italic"});
};

// {"y": real}: -1 top, 0 centre, 1 bottom; default 0.
void writeTextAlignVertical(JsonWriter& out, const TextAlignVertical& align);
TextAlignVertical textAlignVerticalFromJson(const JsonRecord& record);
JsonValue textAlignVerticalToJson(const TextAlignVertical& align);
TextAlignVertical textAlignVerticalFromJson(const JsonMap& map);

// {"value": integer}; only the nine standard weights 100 ... 900 are taken, anything else is 400.
void writeFontWeight(JsonWriter& out, int weight);
int fontWeightFromJson(const JsonRecord& record);
JsonValue fontWeightToJson(int weight);
int fontWeightFromJson(const JsonMap& map);

// {"value": name}, normal or italic; default normal.
void writeFontStyle(JsonWriter& out, DrawFontStyle style);
DrawFontStyle fontStyleFromJson(const JsonRecord& record);
JsonValue fontStyleToJson(DrawFontStyle style);
DrawFontStyle fontStyleFromJson(const JsonMap& map);

// {"value": [names]} in the style's order.
void writeTextDecoration(JsonWriter& out, const std::vector<HtmlTextDecoration>& decoration);
JsonValue textDecorationToJson(const std::vector<HtmlTextDecoration>& decoration);
// The list under "value" (none: no decoration): known names only, each once, in the order of
// first appearance.
std::vector<HtmlTextDecoration> textDecorationFromJson(const std::optional<JsonList>& names);
// The same from the decoration's own map.
std::vector<HtmlTextDecoration> textDecorationFromJson(const JsonRecord& record);

// Appends every entry of `from` that `into` lacks, in from's order; a key present in both keeps its
// place in `into` and takes from's value when `overwrite` is set. The entries are moved, not copied.
void mergeJsonEntries(JsonValue& into, JsonValue from, bool overwrite = false);

} // namespace vandrel
