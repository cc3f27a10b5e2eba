/*
 * Turns the metadata of font files into lists of weight and posture styles, and picks the closest
 * style to a requested one. The FontDynamic constructor derives the styles of one file, from a
 * given weight, the weight axis, or the subfamily name and bold flag, in that order.
 * FontInfo::fromFonts merges the lists of several files into one without duplicates. A search
 * scores the styles within each file first, then compares the winners across files, so both levels
 * share the same scoring.
 */
#include "entities/font_info.h"

#include "core/hash_combine.h"
#include "entities/number_text.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace vandrel {

// --- metadata -----------------------------------------------------------------------------------

QString FontMetadata::toString() const
{
    // An absent field prints as null, which keeps it apart from a field that is present but empty.
    const auto text = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); };
    const auto flag = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    const auto real = [](double v) { return QString::fromStdString(realText(v)); };
    QString out = QStringLiteral("    Font Metadata:\n");
    out += "    File: " + filePath + "\n";
    out += "    Family Name: " + text(familyName) + "\n";
    out += "    Sub Family: " + text(subFamily) + "\n";
    out += "    Full Name: " + text(fullName) + "\n";
    out += "    Version: " + text(version) + "\n";
    out += "    Copyright: " + text(copyright) + "\n";
    out += "    Trademark: " + text(trademark) + "\n";
    out += "    Manufacturer: " + text(manufacturer) + "\n";
    out += "    Designer: " + text(designer) + "\n";
    out += "    Description: " + text(description) + "\n";
    out += "    License: " + text(license) + "\n";
    out += "    License URL: " + text(licenseURL) + "\n";
    out += "    MacStyle Flags:\n";
    out += "      Bold: " + flag(bold) + "\n";
    out += "      Italic: " + flag(italic) + "\n";
    out += "      Underline: " + flag(underline) + "\n";
    out += "      Outline: " + flag(outline) + "\n";
    out += "      Shadow: " + flag(shadow) + "\n";
    out += "      Condensed: " + flag(condensed) + "\n";
    out += "      Extended: " + flag(extended) + "\n";
    out += "    Variable Font: " + flag(variableFont) + "\n";
    if (variableFont && !variationAxes.empty()) {
        out += "    Variation Axes:\n";
        for (const VariationAxis& axis : variationAxes) {
            out += "      " + axis.tag + " (" + axis.name + ")\n";
            out += "        Min: " + real(axis.minimum) + "\n";
            out += "        Default: " + real(axis.defaultValue) + "\n";
            out += "        Max: " + real(axis.maximum) + "\n";
        }
    }
    return out;
}

// --- styles -------------------------------------------------------------------------------------

QString FontInfoStyle::label() const
{
    QString text;
    switch (weight) {
    case FontWeight::w100:
        text = QStringLiteral("Thin");
        break;
    case FontWeight::w200:
        text = QStringLiteral("Extra light");
        break;
    case FontWeight::w300:
        text = QStringLiteral("Light");
        break;
    case FontWeight::w500:
        text = QStringLiteral("Medium");
        break;
    case FontWeight::w600:
        text = QStringLiteral("Semi bold");
        break;
    case FontWeight::w700:
        text = QStringLiteral("Bold");
        break;
    case FontWeight::w800:
        text = QStringLiteral("Extra bold");
        break;
    case FontWeight::w900:
        text = QStringLiteral("Black");
        break;
    // Only w400 is left for this branch, so an italic of that weight reads "Regular Italic".
    default:
        text = QStringLiteral("Regular");
        break;
    }
    if (style == FontStyle::italic)
        text += QStringLiteral(" Italic");
    return text;
}

std::string FontInfoStyle::toString() const
{
    return "FontInfoStyle(weight: " + vandrel::toString(weight) + ", style: " + vandrel::toString(style) + ")";
}

std::size_t FontInfoStyle::hash() const
{
    // The default flag is left out because equality ignores it: equal styles must hash alike, or
    // the set in getAllStyles would keep duplicates.
    return hashFields(weightValue(weight), static_cast<int>(style));
}

// --- one file -----------------------------------------------------------------------------------

FontWeight FontDynamic::fontWeightFor(const FontMetadata& metadata)
{
    struct Word {
        const char* text;
        FontWeight weight;
    };
    // Order matters: the longer words come before the words they contain.
    static constexpr Word kWords[] = {{"Thin", FontWeight::w100},     {"ExtraLight", FontWeight::w200},
                                      {"Light", FontWeight::w300},    {"Medium", FontWeight::w500},
                                      {"SemiBold", FontWeight::w600}, {"ExtraBold", FontWeight::w800},
                                      {"Bold", FontWeight::w700},     {"Black", FontWeight::w900}};
    // A missing subfamily becomes an empty string, which holds none of the words, so the bold flag
    // decides.
    const QString subFamily = metadata.subFamily.value_or(QString());
    // The first word found wins: "SemiBold Italic" stops at SemiBold and gives w600, before Bold
    // could give w700.
    for (const Word& word : kWords)
        if (subFamily.contains(QLatin1String(word.text), Qt::CaseSensitive))
            return word.weight;
    return metadata.bold ? FontWeight::w700 : FontWeight::w400;
}

FontWeight FontDynamic::weightForAxisValue(double value)
{
    // Each band runs from a weight up to, but not including, the next, and the ascending order of
    // kFontWeights makes the first hit the right one. So 350 gives w300 and 400 gives w400;
    // anything below 200 gives w100, and 900 or more falls through to w900.
    for (FontWeight w : kFontWeights)
        if (w != FontWeight::w900 && value < weightValue(w) + 100)
            return w;
    return FontWeight::w900;
}

FontDynamic::FontDynamic(QString familyName, QString filePath, std::optional<FontWeight> weight,
                         FontMetadata metadata)
    : filePath_(std::move(filePath)), familyName_(std::move(familyName)), metadata_(std::move(metadata))
{
    // Read from the member, since the metadata parameter has already been moved from. The posture
    // applies to every style added below.
    const FontStyle style = metadata_.italic ? FontStyle::italic : FontStyle::normal;
    const auto single = [&](FontWeight w) {
        // Only an upright w400 counts as the default face.
        styles_.push_back(FontInfoStyle{w, style, style == FontStyle::normal && w == FontWeight::w400});
    };
    // A weight from the caller overrides the metadata, even for a variable font with a weight
    // axis.
    if (weight) {
        single(*weight);
        return;
    }
    if (metadata_.variableFont) {
        const auto axis = std::find_if(metadata_.variationAxes.begin(), metadata_.variationAxes.end(),
                                       [](const VariationAxis& a) { return a.tag == QLatin1String("wght"); });
        if (axis != metadata_.variationAxes.end()) {
            // Only the ends and the default of the axis are listed, not the weights between. An
            // axis of 400, 400, 900 gives w400 twice and then w900; the repeat stays here and is
            // dropped in getAllStyles. None is marked as default, not even an upright w400.
            for (double value : {axis->minimum, axis->defaultValue, axis->maximum})
                styles_.push_back(FontInfoStyle{weightForAxisValue(value), style, false});
            return;
        }
    }
    // Also reached by a variable font that has no weight axis.
    single(fontWeightFor(metadata_));
}

FontVariant FontDynamic::findVariantScored(FontWeight weight, FontStyle style) const
{
    // Starting at -1 lets a style that scores 0 still be taken, so a file with styles always
    // returns one of its own.
    FontVariant best{styles_.empty() ? FontInfoStyle{} : styles_.front(), -1};
    for (const FontInfoStyle& s : styles_) {
        // An exact match scores at least 4 and beats any partial one, which reaches 3 at most.
        // Nearness of weight does not count: asked for an upright w600, a default upright w400
        // scores 3 and an upright w700 only 2.
        const int score = (s.weight == weight ? 2 : 0) + (s.style == style ? 2 : 0) + (s.isDefault ? 1 : 0);
        if (score > best.score)
            best = FontVariant{s, score};
    }
    return best;
}

// --- one family ---------------------------------------------------------------------------------

std::vector<FontInfoStyle> FontInfo::getAllStyles(const std::vector<FontDynamic>& fonts)
{
    std::vector<FontInfoStyle> styles;
    std::unordered_set<FontInfoStyle> seen;
    // Files are visited in the given order, which decides whose default flag survives for a style
    // that several files offer.
    for (const FontDynamic& font : fonts)
        for (const FontInfoStyle& s : font.styles())
            if (seen.insert(s).second)
                styles.push_back(s);
    // No two entries are equal here, so the order is fully determined although std::sort is not
    // stable.
    std::sort(styles.begin(), styles.end(), [](const FontInfoStyle& a, const FontInfoStyle& b) {
        if (a.style != b.style)
            return a.style == FontStyle::normal;
        return weightValue(a.weight) < weightValue(b.weight);
    });
    return styles;
}

FontInfo FontInfo::fromFonts(QString name, std::vector<FontDynamic> fonts)
{
    // The styles must be gathered before the files are moved into the result.
    std::vector<FontInfoStyle> styles = getAllStyles(fonts);
    return FontInfo(std::move(name), std::move(fonts), std::move(styles));
}

FontInfoStyle FontInfo::findVariant(FontWeight weight, FontStyle style) const
{
    if (fonts_.empty())
        throw std::logic_error("A font family without files has no variant");
    FontVariant best{{}, -1};
    // With an upright w400 file and an upright w700 file, a request for upright w700 scores 3
    // (posture and default flag) against 4, so the second file wins.
    for (const FontDynamic& font : fonts_) {
        const FontVariant candidate = font.findVariantScored(weight, style);
        if (candidate.score > best.score)
            best = candidate;
    }
    return best.style;
}

} // namespace vandrel
