#pragma once

#include "entities/font_weight.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// One axis of a variable font.
struct VariationAxis {
    // Four characters, such as "wght".
    QString tag;
    // The axis name, or the tag when the font names none.
    QString name;
    double minimum = 0.0;
    double defaultValue = 0.0;
    double maximum = 0.0;

    bool operator==(const VariationAxis&) const = default;
};

// What one font file says about itself.
struct FontMetadata {
    QString filePath;
    std::optional<QString> familyName;
    // The style name, such as "Bold" or "Light Italic".
    std::optional<QString> subFamily;
    std::optional<QString> fullName;
    std::optional<QString> version;
    std::optional<QString> copyright;
    std::optional<QString> trademark;
    std::optional<QString> manufacturer;
    std::optional<QString> designer;
    std::optional<QString> description;
    std::optional<QString> license;
    std::optional<QString> licenseURL;
    // The style flags of the font header.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool outline = false;
    bool shadow = false;
    bool condensed = false;
    bool extended = false;
    bool variableFont = false;
    std::vector<VariationAxis> variationAxes;

    // A multi-line report, for diagnostics.
    QString toString() const;

    bool operator==(const FontMetadata&) const = default;
};

// One style a font offers: a weight and a posture. The default flag marks the style a file offers
// as its regular face and takes no part in equality.
struct FontInfoStyle {
    FontWeight weight = FontWeight::w400;
    FontStyle style = FontStyle::normal;
    bool isDefault = false;

    // "Semi bold Italic"
    QString label() const;
    // "FontInfoStyle(weight: FontWeight.w700, style: FontStyle.italic)"
    std::string toString() const;

    bool operator==(const FontInfoStyle& other) const { return weight == other.weight && style == other.style; }
    std::size_t hash() const;
};

// A style with its match score.
struct FontVariant {
    FontInfoStyle style;
    int score = 0;
};

// One font file with the styles it offers (one, or three for a variable font with a weight axis).
class FontDynamic {
public:
    // With a weight from the caller, one style of that weight; otherwise the styles follow from the
    // metadata.
    FontDynamic(QString familyName, QString filePath, std::optional<FontWeight> weight, FontMetadata metadata);

    // The weight a file's subfamily name and bold flag imply.
    static FontWeight fontWeightFor(const FontMetadata& metadata);
    // The weight band a variation axis value falls in.
    static FontWeight weightForAxisValue(double value);

    const QString& filePath() const { return filePath_; }
    // The grouping key (after the font service stripped a weight word from it).
    const QString& familyName() const { return familyName_; }
    const FontMetadata& metadata() const { return metadata_; }
    const std::vector<FontInfoStyle>& styles() const { return styles_; }

    // The style scoring highest: 2 for the weight, 2 for the posture, 1 for the default flag; the
    // first listed wins a tie.
    FontVariant findVariantScored(FontWeight weight, FontStyle style) const;
    FontInfoStyle findVariant(FontWeight weight, FontStyle style) const { return findVariantScored(weight, style).style; }

private:
    QString filePath_;
    QString familyName_;
    FontMetadata metadata_;
    std::vector<FontInfoStyle> styles_;
};

// One family: its files and the union of their styles.
class FontInfo {
public:
    FontInfo(QString name, std::vector<FontDynamic> fonts, std::vector<FontInfoStyle> styles)
        : name_(std::move(name)), fonts_(std::move(fonts)), styles_(std::move(styles))
    {
    }
    // The family built from its files, with getAllStyles as its style list.
    static FontInfo fromFonts(QString name, std::vector<FontDynamic> fonts);

    // Each weight and posture once (the first met keeps its default flag), upright before italic,
    // then by weight.
    static std::vector<FontInfoStyle> getAllStyles(const std::vector<FontDynamic>& fonts);

    const QString& name() const { return name_; }
    const std::vector<FontDynamic>& fonts() const { return fonts_; }
    const std::vector<FontInfoStyle>& styles() const { return styles_; }

    // The best variant of the file whose best variant scores highest (the first file wins a tie).
    // A family without files has none: throws std::logic_error.
    FontInfoStyle findVariant(FontWeight weight, FontStyle style) const;

private:
    QString name_;
    std::vector<FontDynamic> fonts_;
    std::vector<FontInfoStyle> styles_;
};

} // namespace vandrel

template <>
struct std::hash<vandrel::FontInfoStyle> {
    std::size_t operator()(const vandrel::FontInfoStyle& s) const { return s.hash(); }
};
