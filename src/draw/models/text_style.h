#pragma once

#include "draw/models/draw_text_style.h"
#include "entities/color.h"

#include <QFont>
#include <QString>

namespace vandrel {

// How an interface text is set and coloured: a font description plus a colour. Immutable; the
// with… operations return changed copies.
struct TextStyle {
    DrawTextStyle font;
    Color color = Color::black();

    // A style of the family, size in logical pixels, weight (100..900) and line height (a multiple
    // of the size), black.
    static TextStyle of(const QString& family, double size, int weight, double height = 1.0);

    TextStyle withColor(const Color& value) const { return {font, value}; }
    TextStyle withSize(double value) const { return {font.copyWith({.fontSize = value}), color}; }
    TextStyle withWeight(int value) const { return {font.copyWith({.fontWeight = value}), color}; }
    TextStyle withHeight(double value) const { return {font.copyWith({.height = value}), color}; }
    TextStyle withFamily(const QString& value) const { return {font.copyWith({.fontFamily = value}), color}; }

    // The Qt font: pixel size (never scaled by the desktop's text-size setting), weight, style and
    // letter spacing.
    QFont qfont() const;

    bool operator==(const TextStyle&) const = default;
};

} // namespace vandrel
