#pragma once

#include <QString>

#include <optional>
#include <ostream>
#include <vector>

namespace vandrel {

// Lines drawn with text.
enum class HtmlTextDecoration { none, underline, overline, lineThrough };

enum class DrawFontStyle { normal, italic };

// What copyWith replaces; every member left empty keeps the style's value.
struct DrawTextStyleChanges {
    std::optional<QString> fontFamily = std::nullopt;
    std::optional<double> fontSize = std::nullopt;
    std::optional<DrawFontStyle> fontStyle = std::nullopt;
    std::optional<int> fontWeight = std::nullopt;
    std::optional<double> height = std::nullopt;
    std::optional<double> letterSpacing = std::nullopt;
};

// How a text is set. Immutable.
class DrawTextStyle {
public:
    // Size 14, weight 400, normal, no decoration, letter spacing 0, no word spacing, height 1, "Arial".
    DrawTextStyle() = default;
    DrawTextStyle(double fontSize, int fontWeight, DrawFontStyle fontStyle,
                  std::optional<std::vector<HtmlTextDecoration>> decoration, double letterSpacing,
                  std::optional<double> wordSpacing, double height, QString fontFamily);

    // The default of a new text.
    static DrawTextStyle textDefault() { return {}; }
    // The default of a measure line's label: the text default at size 12.
    static DrawTextStyle measureDefault() { return DrawTextStyle().copyWith({.fontSize = 12.0}); }

    double fontSize() const { return fontSize_; }
    // 100, 200, ..., 900.
    int fontWeight() const { return fontWeight_; }
    DrawFontStyle fontStyle() const { return fontStyle_; }
    const std::optional<std::vector<HtmlTextDecoration>>& decoration() const { return decoration_; }
    double letterSpacing() const { return letterSpacing_; }
    // None leaves the layout's own word spacing.
    const std::optional<double>& wordSpacing() const { return wordSpacing_; }
    // Line height as a multiple of the font size.
    double height() const { return height_; }
    const QString& fontFamily() const { return fontFamily_; }

    // The given members replaced; decoration and word spacing are always kept.
    DrawTextStyle copyWith(const DrawTextStyleChanges& changes) const;

    bool operator==(const DrawTextStyle&) const = default;

private:
    double fontSize_ = 14.0;
    int fontWeight_ = 400;
    DrawFontStyle fontStyle_ = DrawFontStyle::normal;
    std::optional<std::vector<HtmlTextDecoration>> decoration_;
    double letterSpacing_ = 0.0;
    std::optional<double> wordSpacing_;
    double height_ = 1.0;
    QString fontFamily_ = QStringLiteral("Arial");
};

} // namespace vandrel
