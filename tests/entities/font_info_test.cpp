/*
 * Checks how font files turn into selectable styles. Small builders make metadata and wrap it in a
 * FontDynamic, which derives a weight from the subfamily name, the bold flag or the weight axis.
 * FontInfo then merges the styles of several files and picks the best one for a requested weight
 * and posture. Input order matters: duplicates keep the first style met, and equal scores go to
 * the earlier file.
 */
#include "entities/font_info.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vandrel {
namespace {

using W = FontWeight;
using S = FontStyle;

// Leaves the family name and the licence fields unset, which the report test relies on to see
// null.
FontMetadata meta(std::optional<QString> subFamily, bool bold = false, bool italic = false)
{
    FontMetadata m;
    m.filePath = "/fonts/x.ttf";
    m.subFamily = std::move(subFamily);
    m.bold = bold;
    m.italic = italic;
    return m;
}

FontMetadata variable(double min, double def, double max, bool italic = false)
{
    FontMetadata m = meta(QString("Regular"), false, italic);
    m.variableFont = true;
    // The weight axis comes second, so it has to be found by its tag and not by position. Each
    // entry is tag, name, minimum, default, maximum.
    m.variationAxes = {{"wdth", "Width", 75, 100, 125}, {"wght", "Weight", min, def, max}};
    return m;
}

// An explicit weight takes precedence over the one derived from the metadata. Files built here
// share one path, so the tests cannot tell them apart by it.
FontDynamic file(const FontMetadata& m, std::optional<FontWeight> weight = std::nullopt)
{
    return FontDynamic("Family", m.filePath, weight, m);
}

// Needed because FontInfoStyle equality ignores isDefault; comparing whole styles would let a
// wrong flag pass.
struct StyleRow {
    FontWeight weight;
    FontStyle style;
    bool isDefault;
};

void expectStyles(const std::vector<FontInfoStyle>& got, const std::vector<StyleRow>& want)
{
    // Guards the indexing below. In a helper, ASSERT leaves just this function, so the calling
    // test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].weight, want[i].weight) << i;
        EXPECT_EQ(got[i].style, want[i].style) << i;
        EXPECT_EQ(got[i].isDefault, want[i].isDefault) << i;
    }
}

// The name is searched for case-sensitive words, and a match beats the bold flag; the flag counts
// only when no word matches. Longer words must be tried first, since ExtraLight also contains
// Light.
TEST(FontDynamic, WeightFromTheSubfamilyNameInWordOrder)
{
    struct Case {
        std::optional<QString> subFamily;
        bool bold;
        FontWeight expected;
    };
    // "Extra Light" with a space matches just Light and gives 300. "Semibold" has no capital B, so
    // it matches nothing and ends at 400, or at 700 when the bold flag is set. "Light" stays 300
    // despite that flag.
    for (const Case& c : std::vector<Case>{{"Thin", false, W::w100},
                                           {"ExtraLight Italic", false, W::w200},
                                           {"Extra Light", false, W::w300},
                                           {"Light", true, W::w300},
                                           {"Medium", false, W::w500},
                                           {"SemiBold", false, W::w600},
                                           {"Semibold", false, W::w400},
                                           {"Semibold", true, W::w700},
                                           {"ExtraBold", false, W::w800},
                                           {"Bold Italic", false, W::w700},
                                           {"Black", false, W::w900},
                                           {"bold", false, W::w400},
                                           {"Regular", true, W::w700},
                                           {std::nullopt, false, W::w400}}) {
        EXPECT_EQ(FontDynamic::fontWeightFor(meta(c.subFamily, c.bold)), c.expected)
            << c.subFamily.value_or("none").toStdString();
    }
}

TEST(FontDynamic, StylesOfStaticAndVariableFiles)
{
    // A static file yields one style, and it is the default only when it is upright with weight
    // 400.
    expectStyles(file(meta(QString("Bold Italic"), false, true)).styles(), {{W::w700, S::italic, false}});
    expectStyles(file(meta(QString("Regular"))).styles(), {{W::w400, S::normal, true}});
    expectStyles(file(meta(QString("Bold")), W::w400).styles(), {{W::w400, S::normal, true}});
    expectStyles(file(meta(QString("Regular")), W::w500).styles(), {{W::w500, S::normal, false}});
    // A variable file yields one style each for the axis minimum, default and maximum, none of
    // them flagged as default, even at weight 400.
    expectStyles(file(variable(100, 400, 900)).styles(),
                 {{W::w100, S::normal, false}, {W::w400, S::normal, false}, {W::w900, S::normal, false}});
    expectStyles(file(variable(250, 400, 950)).styles(),
                 {{W::w200, S::normal, false}, {W::w400, S::normal, false}, {W::w900, S::normal, false}});
    // Minimum and default are both 400 here and the style appears twice: a single file does not
    // remove duplicates, the union in getAllStyles() does.
    expectStyles(file(variable(400, 400, 700, true)).styles(),
                 {{W::w400, S::italic, false}, {W::w400, S::italic, false}, {W::w700, S::italic, false}});

    FontMetadata noWeightAxis = variable(100, 400, 900);
    // Drops the weight axis, the last entry. The file is still marked variable but is then treated
    // like a static one.
    noWeightAxis.variationAxes.pop_back();
    expectStyles(file(noWeightAxis).styles(), {{W::w400, S::normal, true}});
}

// An axis value is rounded down to its hundred, so 199.9 gives 100 and 650 gives 600. The ends are
// held within 100..900: 1 gives 100 and 1000 gives 900.
TEST(FontDynamic, AxisValuesMapToWeightBands)
{
    const std::vector<std::pair<double, FontWeight>> bands = {
        {1, W::w100},     {199.9, W::w100}, {200, W::w200}, {299, W::w200}, {300, W::w300}, {450, W::w400},
        {500, W::w500},   {650, W::w600},   {700, W::w700}, {899, W::w800}, {900, W::w900}, {1000, W::w900}};
    for (const auto& [value, weight] : bands)
        EXPECT_EQ(FontDynamic::weightForAxisValue(value), weight) << value;
}

// Posture sorts before weight, so upright 700 precedes italic 400. Styles equal in weight and
// posture merge, and as the flag is not compared, a variable file listed first can hide the
// default flag of a later static one.
TEST(FontInfo, StyleUnionIsUprightFirstThenByWeight)
{
    const auto regular = file(meta(QString("Regular")));
    const auto bold = file(meta(QString("Bold")));
    const auto italic = file(meta(QString("Italic"), false, true));
    const auto regular2 = file(meta(QString("Book")));
    expectStyles(FontInfo::getAllStyles({bold, regular}), {{W::w400, S::normal, true}, {W::w700, S::normal, false}});
    expectStyles(FontInfo::getAllStyles({italic, bold, regular}),
                 {{W::w400, S::normal, true}, {W::w700, S::normal, false}, {W::w400, S::italic, false}});
    expectStyles(FontInfo::getAllStyles({regular, regular2}), {{W::w400, S::normal, true}});
    // The first style met keeps its flag.
    expectStyles(FontInfo::getAllStyles({file(variable(400, 400, 400)), regular}), {{W::w400, S::normal, false}});

    const FontInfo family = FontInfo::fromFonts("Family", {italic, bold, regular});
    std::vector<QString> labels;
    for (const auto& s : family.styles())
        labels.push_back(s.label());
    EXPECT_EQ(labels, (std::vector<QString>{"Regular", "Bold", "Regular Italic"}));
}

// A matching weight adds 2, a matching posture 2 and the default flag 1. For (300, normal) Regular
// gets 2 + 1 = 3 and beats Bold with 2, even though Bold is listed first.
TEST(FontInfo, FindVariantScoresWeightPostureAndDefault)
{
    const auto regular = file(meta(QString("Regular")));
    const auto bold = file(meta(QString("Bold")));
    const FontInfo family = FontInfo::fromFonts("Family", {regular, bold});
    // Bold scores 2 (weight), Regular 1 (default flag).
    EXPECT_EQ(family.findVariant(W::w700, S::italic), (FontInfoStyle{W::w700, S::normal}));
    EXPECT_EQ(family.findVariant(W::w400, S::normal), (FontInfoStyle{W::w400, S::normal}));
    // Tie (both 2): the first file wins.
    EXPECT_EQ(FontInfo::fromFonts("F", {bold, regular}).findVariant(W::w300, S::normal), (FontInfoStyle{W::w400, S::normal}));
    // Neither file has weight 500 or the default flag, so both score 2 for being upright and the
    // order decides.
    EXPECT_EQ(FontInfo::fromFonts("F", {bold, file(meta(QString("Light")))}).findVariant(W::w500, S::normal),
              (FontInfoStyle{W::w700, S::normal}));

    // Within one file: (400, normal, default) scores 3 and (700, italic) 2 for (400, italic).
    const FontInfo two("Two", {FontDynamic("Two", "/a", W::w400, meta(QString("Regular"))),
                               FontDynamic("Two", "/b", W::w700, meta(QString("Bold Italic"), false, true))},
                       {});
    // The list passed as the last constructor argument is empty, so the answer must come from the
    // files themselves.
    EXPECT_EQ(two.findVariant(W::w400, S::italic), (FontInfoStyle{W::w400, S::normal}));
    const auto scored = file(variable(100, 400, 900)).findVariantScored(W::w900, S::normal);
    EXPECT_EQ(scored.style, (FontInfoStyle{W::w900, S::normal}));
    // Weight and posture match for 2 + 2; styles of a variable file never earn the extra point for
    // the default.
    EXPECT_EQ(scored.score, 4);

    // With no files there is no style to fall back on, so the call throws instead of inventing
    // one.
    EXPECT_THROW(FontInfo("Empty", {}, {}).findVariant(W::w400, S::normal), std::logic_error);
}

TEST(FontInfoStyle, LabelsEqualityAndText)
{
    const std::vector<std::pair<FontWeight, const char*>> labels = {
        {W::w100, "Thin"},   {W::w200, "Extra light"}, {W::w300, "Light"},      {W::w400, "Regular"}, {W::w500, "Medium"},
        {W::w600, "Semi bold"}, {W::w700, "Bold"},     {W::w800, "Extra bold"}, {W::w900, "Black"}};
    for (const auto& [weight, text] : labels) {
        EXPECT_EQ((FontInfoStyle{weight, S::normal}).label(), text);
        EXPECT_EQ((FontInfoStyle{weight, S::italic}).label(), QString(text) + " Italic");
    }
    EXPECT_EQ((FontInfoStyle{W::w600, S::italic}).label(), "Semi bold Italic");
    EXPECT_EQ((FontInfoStyle{W::w700, S::normal, true}), (FontInfoStyle{W::w700, S::normal, false}));
    // Equality ignores the flag, so the hash has to ignore it too, or equal styles could land in
    // different hash buckets.
    EXPECT_EQ((FontInfoStyle{W::w700, S::normal, true}).hash(), (FontInfoStyle{W::w700, S::normal, false}).hash());
    EXPECT_FALSE((FontInfoStyle{W::w700, S::normal}) == (FontInfoStyle{W::w700, S::italic}));
    EXPECT_EQ((FontInfoStyle{W::w700, S::italic}).toString(), "FontInfoStyle(weight: FontWeight.w700, style: FontStyle.italic)");
    EXPECT_EQ(fontWeightFromValue(600), W::w600);
    // Exact lookup: 650 has no weight of its own and yields nothing, whereas weightForAxisValue()
    // would round it down to 600.
    EXPECT_EQ(fontWeightFromValue(650), std::nullopt);
    // The index counts from zero, so 900 is 8.
    EXPECT_EQ(weightIndex(W::w900), 8);
}

TEST(FontMetadata, ReportListsFieldsFlagsAndAxes)
{
    const QString report = variable(100, 400, 900).toString();
    EXPECT_TRUE(report.startsWith("    Font Metadata:\n"));
    // The name given to FontDynamic is not part of the metadata, and unset text is printed as
    // null.
    EXPECT_TRUE(report.contains("Family Name: null"));
    EXPECT_TRUE(report.contains("License URL: null"));
    EXPECT_TRUE(report.contains("MacStyle Flags:"));
    EXPECT_TRUE(report.contains("Variable Font: true"));
    EXPECT_TRUE(report.contains("wght (Weight)\n        Min: 100.0\n        Default: 400.0\n        Max: 900.0"));
    // A font without axes leaves the whole section out instead of printing an empty heading.
    EXPECT_FALSE(meta(QString("Bold")).toString().contains("Variation Axes"));
}

} // namespace
} // namespace vandrel
