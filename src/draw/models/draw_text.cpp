/*
 * Converts a text and its style to JSON and back. The writers stream into a JsonWriter, and the
 * functions that return a JsonValue run those same writers, so both forms have the same keys in
 * the same order. Reading is lenient for the style: each member falls back on its own, so one bad
 * entry does not lose the others.
 */
#include "draw/models/draw_text.h"

#include "draw/models/value_json.h"

namespace vandrel {

void writeTextStyle(JsonWriter& out, const DrawTextStyle& style)
{
    out.beginObject();
    out.real("fontSize", style.fontSize());
    out.key("fontWeight");
    writeFontWeight(out, style.fontWeight());
    out.key("fontStyle");
    writeFontStyle(out, style.fontStyle());
    out.key("decoration");
    // The key is written even when there is no decoration; the null reads back as none in
    // textStyleFromJson.
    if (style.decoration())
        writeTextDecoration(out, *style.decoration());
    else
        out.null();
    out.real("letterSpacing", style.letterSpacing());
    out.key("wordSpacing");
    if (style.wordSpacing())
        out.real(*style.wordSpacing());
    else
        out.null();
    out.real("height", style.height());
    out.string("fontFamily", style.fontFamily());
    out.endObject();
}

JsonValue textStyleToJson(const DrawTextStyle& style)
{
    return jsonValueOf([&](JsonWriter& out) { writeTextStyle(out, style); });
}

DrawTextStyle textStyleFromJson(const JsonRecord& record)
{
    // Supplies the fallbacks below, so their values are stated only in the member initialisers of
    // DrawTextStyle.
    const DrawTextStyle defaults;
    std::optional<std::vector<HtmlTextDecoration>> decoration;
    // Both the map and its list must be there before the decoration is parsed; otherwise the
    // optional stays empty, which differs from a decoration with an empty list.
    if (auto map = record.getMapOr("decoration"))
        if (map->getListOr("value"))
            decoration = textDecorationFromJson(*map);
    const auto family = record.getStringOr("fontFamily");
    // Word spacing is passed on without a fallback because its absence is a value of its own. A
    // record {"fontSize": 20} gives size 20, letter spacing 0, height 1, Arial and no word
    // spacing.
    return DrawTextStyle(record.getDoubleOr("fontSize").value_or(defaults.fontSize()),
                         fontWeightFromJson(record.getMapOrEmpty("fontWeight")),
                         fontStyleFromJson(record.getMapOrEmpty("fontStyle")), std::move(decoration),
                         record.getDoubleOr("letterSpacing").value_or(defaults.letterSpacing()),
                         record.getDoubleOr("wordSpacing"), record.getDoubleOr("height").value_or(defaults.height()),
                         family ? QString::fromUtf8(family->data(), static_cast<qsizetype>(family->size()))
                                : defaults.fontFamily());
}

DrawTextStyle textStyleFromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return textStyleFromJson(record); });
}

void DrawText::writeJson(JsonWriter& out) const
{
    out.beginObject();
    out.string("text", text_);
    out.key("style");
    writeTextStyle(out, style_);
    out.endObject();
}

JsonValue DrawText::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

DrawText DrawText::fromJson(const JsonRecord& record)
{
    // A record without text becomes "Text", unlike a default-built DrawText, whose text is empty.
    QString text = record.getQString("text", QStringLiteral("Text"));
    return DrawText(std::move(text), textStyleFromJson(record.getMapOrEmpty("style")));
}

DrawText DrawText::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

} // namespace vandrel
