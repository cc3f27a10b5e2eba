#pragma once

#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "draw/models/draw_text_style.h"

#include <QString>

#include <optional>

namespace vandrel {

// A text value: the characters and how they are set. Immutable.
class DrawText {
public:
    DrawText() = default;
    explicit DrawText(QString text, DrawTextStyle style = DrawTextStyle()) : text_(std::move(text)), style_(std::move(style)) {}

    const QString& text() const { return text_; }
    const DrawTextStyle& style() const { return style_; }

    // The given parts replaced.
    DrawText copyWith(std::optional<DrawTextStyle> style, std::optional<QString> text = std::nullopt) const
    {
        return DrawText(text.value_or(text_), style.value_or(style_));
    }
    DrawText withText(QString text) const { return DrawText(std::move(text), style_); }
    DrawText withStyle(DrawTextStyle style) const { return DrawText(text_, std::move(style)); }

    // {"text": characters, "style": style map}.
    void writeJson(JsonWriter& out) const;
    JsonValue toJson() const;
    // "text" (default "Text"), "style" (an empty map gives the defaults).
    static DrawText fromJson(const JsonRecord& record);
    static DrawText fromJson(const JsonMap& map);

    bool operator==(const DrawText&) const = default;

private:
    QString text_;
    DrawTextStyle style_;
};

// "fontSize", "fontWeight" {"value": weight}, "fontStyle" {"value": name}, "decoration"
// {"value": [names]} or null, "letterSpacing", "wordSpacing" (or null), "height", "fontFamily".
void writeTextStyle(JsonWriter& out, const DrawTextStyle& style);
JsonValue textStyleToJson(const DrawTextStyle& style);
// Every key has its default: a missing or mistyped one reads as the default style's value; a
// missing "decoration" map or list reads as no decoration.
DrawTextStyle textStyleFromJson(const JsonRecord& record);
DrawTextStyle textStyleFromJson(const JsonMap& map);

} // namespace vandrel
