#pragma once

#include "core/json.h"
#include "draw/common/alignment.h"
#include "draw/models/draw_enums.h"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

#include <string>

namespace vandrel {

// The small value forms of the document JSON. Reals are always written with a fraction; each reader
// takes the fallback of a missing or mistyped member (reported by the strict reader).

// An enumeration value as its one-key map: {"stroke_cap": "round"}.
template <class E>
JsonValue enumToJson(E value)
{
    JsonValue out = JsonValue::object();
    out[std::string(EnumTable<E>::jsonKey)] = enumName(value);
    return out;
}

// The value named in such a map; a missing key or an unknown name gives the fallback.
template <class E>
E enumFromJson(const JsonMap& map, E fallback)
{
    return byNameOr<E>(map.getStringOr(std::string(EnumTable<E>::jsonKey))).value_or(fallback);
}

// The enumeration stored under `key` of a record; a missing map reads as an empty one.
template <class E>
E enumField(const JsonMap& record, const std::string& key, E fallback)
{
    return enumFromJson<E>(record.getMap(key, JsonValue::object()), fallback);
}

// {"dx", "dy"}, default 0.
JsonValue offsetToJson(const QPointF& offset);
QPointF offsetFromJson(const JsonMap& map);

// {"x", "y"}, default 0 (the centre).
JsonValue alignmentToJson(const Alignment& alignment);
Alignment alignmentFromJson(const JsonMap& map);

// {"left", "top", "right", "bottom"}, default 0.
JsonValue marginToJson(const QMarginsF& margin);
QMarginsF marginFromJson(const JsonMap& map);

// {"width", "height"}, default 100 each.
JsonValue sizeToJson(const QSizeF& size);
QSizeF sizeFromJson(const JsonMap& map);

// Appends every entry of `from` that `into` lacks, in from's order; a key present in both keeps its
// place in `into` and takes from's value when `overwrite` is set. The entries are moved, not copied
// (a node's record holds its whole subtree).
void mergeJsonEntries(JsonValue& into, JsonValue from, bool overwrite = false);

} // namespace vandrel
