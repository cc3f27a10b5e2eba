/*
 * Checks small value types through their public calls: locale parsing and printing, licence
 * grouping, and the texts and equality of a few records. The locale tests first pin deserialize
 * and serialize with tables, then sweep short codes through serialize and compare the result with
 * what ICU returns for the same input. The licence tests build LicenseData from entries of package
 * names and paragraphs, then read back its indices and package order. Each test builds its own
 * objects, so they can run in any order.
 */
#include "entities/app_image_asset.h"
#include "entities/license_data.h"
#include "entities/locale.h"
#include "entities/package_info.h"
#include "entities/tray_menu_item.h"
#include "entities/update_info.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <vector>

namespace vandrel {
namespace {

TEST(Locale, DeserializeIsAPlainSplit)
{
    struct Case {
        const char* text;
        const char* language;
        // An absent country and an empty one are different results: "en" has no separator and
        // gives nullopt, while "de_" has one with nothing after it and gives an empty string.
        std::optional<std::string> country;
    };
    // Either separator splits, and the second part ends at the next one: "zh-Hant-TW" yields "zh"
    // and "Hant", and "TW" is dropped. Letter case passes through unchanged, since "EN_us" stays
    // "EN" and "us"; canonical spelling is left to serialize.
    for (const Case& c : std::vector<Case>{{"en", "en", std::nullopt},
                                           {"pt_BR", "pt", "BR"},
                                           {"pt-BR", "pt", "BR"},
                                           {"zh-Hant-TW", "zh", "Hant"},
                                           {"", "", std::nullopt},
                                           {"EN_us", "EN", "us"},
                                           {"de_", "de", ""},
                                           {"-x", "", "x"}}) {
        const Locale locale = Locale::deserialize(c.text);
        EXPECT_EQ(locale.languageCode, c.language) << c.text;
        EXPECT_EQ(locale.countryCode, c.country) << c.text;
    }
}

TEST(Locale, SerializeWritesCanonicalCodes)
{
    struct Case {
        Locale locale;
        const char* text;
    };
    // Old codes are replaced on writing: "iw" becomes "he", "in" becomes "id" and the region "DD"
    // becomes "DE". Case is normalised too, so "EN" with "us" prints "en_US", and a script in the
    // country slot keeps its form, as in "zh_Hant".
    for (const Case& c : std::vector<Case>{{{"en", std::nullopt}, "en"},
                                           {{"en", "US"}, "en_US"},
                                           {{"iw", std::nullopt}, "he"},
                                           {{"iw", "IL"}, "he_IL"},
                                           {{"de", "DD"}, "de_DE"},
                                           {{"in", "ID"}, "id_ID"},
                                           {{"EN", "us"}, "en_US"},
                                           {{"zh", "Hant"}, "zh_Hant"},
                                           {{"", std::nullopt}, ""}}) {
        EXPECT_EQ(c.locale.serialize(), c.text) << c.text;
    }
    // Codes that are already canonical must survive a read and a write unchanged, or stored text
    // would drift each time it is saved.
    for (const char* text : {"en", "pt_BR", "uk_UA", "de"})
        EXPECT_EQ(Locale::deserialize(text).serialize(), text);
    EXPECT_EQ((Locale{"de", "AT"}).toQLocale(), QLocale(QLocale::German, QLocale::Austria));
}

// The short codes are canonicalised without ICU; for each of them the text must be what ICU's alias
// tables make of it, so a newer ICU with more replacements shows up here.
TEST(Locale, ShortCodesMatchIcuEveryOne)
{
    // Builds the expected text from ICU: the parts are joined with an underscore, canonicalised,
    // then printed as language and country. Input that ICU calls bogus is expected back as it was
    // given.
    const auto viaIcu = [](const std::string& language, const std::optional<std::string>& country) {
        const icu::Locale canonical =
            icu::Locale::createCanonical((language + (country ? "_" + *country : std::string())).c_str());
        if (canonical.isBogus())
            return language + (country ? "_" + *country : std::string());
        std::string text = canonical.getLanguage();
        // ICU may return an empty country for a region it does not take as one; the region given
        // is then expected unchanged, so that a country never vanishes from the text.
        if (country)
            text += "_" + std::string(*canonical.getCountry() ? canonical.getCountry() : country->c_str());
        return text;
    };
    // One-letter and two-letter codes, 26 + 676 = 702 languages, each tried in lower case and with
    // a capital first letter.
    std::vector<std::string> languages;
    for (char a = 'a'; a <= 'z'; ++a) {
        languages.emplace_back(1, a);
        for (char b = 'a'; b <= 'z'; ++b)
            languages.push_back({a, b});
    }
    // Counts mismatches over both sweeps, so that the region sweep can stop early.
    int differences = 0;
    for (const std::string& language : languages) {
        const std::string shouted = {static_cast<char>(language[0] - 'a' + 'A')};
        for (const std::string& form : {language, shouted + language.substr(1)}) {
            const std::string got = Locale{form, std::nullopt}.serialize();
            differences += got != viaIcu(form, std::nullopt);
            EXPECT_EQ(got, viaIcu(form, std::nullopt)) << form;
        }
    }
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            for (const std::string language : {"en", "hy", "C"}) {
                // Each region is tried as "US" and as "uS", to show that mixed case ends in the
                // same form as ICU's.
                for (const std::string region : {std::string{a, b}, std::string{char(a - 'A' + 'a'), b}}) {
                    const std::string got = Locale{language, region}.serialize();
                    differences += got != viaIcu(language, region);
                    EXPECT_EQ(got, viaIcu(language, region)) << language << "_" << region;
                }
            }
        }
        // Checked after each first letter, so a broad mismatch ends the sweep instead of flooding
        // the log with thousands of failures.
        if (differences > 20)
            break;
    }
}

// Makes two paragraphs with different second values, 0 and -1, so comparing licences covers both
// fields and the paragraph order.
std::vector<LicenseParagraph> text(const char* t)
{
    return {{t, 0}, {"centred", -1}};
}

TEST(LicenseData, GroupsLicensesByPackageAndSortsWithTheFirstPackageFirst)
{
    // The last entry names no package: it still counts as a licence at index 3, but adds nothing
    // to packages(). "A" appears in entries 0 and 2, so its indices are {0, 2}.
    const LicenseData data({{{"b", "A"}, text("L1")}, {{"c"}, text("L2")}, {{"A"}, text("L3")}, {{}, text("L4")}});
    ASSERT_EQ(data.licenses().size(), 4u);
    EXPECT_EQ(data.licenses()[0], text("L1"));
    EXPECT_EQ(data.licenses()[3], text("L4"));
    EXPECT_EQ(data.licenseIndices("b"), std::vector<int>{0});
    EXPECT_EQ(data.licenseIndices("A"), (std::vector<int>{0, 2}));
    EXPECT_EQ(data.licenseIndices("c"), std::vector<int>{1});
    EXPECT_TRUE(data.licenseIndices("nobody").empty());
    EXPECT_EQ(data.firstPackage(), QString("b"));
    EXPECT_EQ(data.packages(), (std::vector<QString>{"b", "A", "c"}));

    // The first package named stays in front, and the rest are sorted without regard to case. "_x"
    // comes before "Alpha", which plain byte order would reverse.
    const LicenseData other({{{"zeta"}, text("1")}, {{"beta", "Alpha", "_x", "alpha2"}, text("2")}});
    EXPECT_EQ(other.packages(), (std::vector<QString>{"zeta", "_x", "Alpha", "alpha2", "beta"}));

    const LicenseData empty(std::vector<LicenseEntry>{});
    EXPECT_EQ(empty.firstPackage(), std::nullopt);
    EXPECT_TRUE(empty.packages().empty());
}

TEST(SmallRecords, TextsAndValues)
{
    const UpdateInfo info{"120", "1.2.0", QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC), "https://h/x.exe",
                          "windows"};
    EXPECT_EQ(info.toString(), "UpdateInfo{version: 120, shortVersionString: 1.2.0, pubDate: "
                               "2026-01-02T03:04:00.000Z, downloadUrl: https://h/x.exe, operatingSystem: windows}");
    EXPECT_EQ((PackageInfo{"1.2.3", "7"}), (PackageInfo{"1.2.3", "7"}));
    EXPECT_EQ(assetPath(AppImageAsset::logoTrayICO), "packages/resources/assets/images/logo/logo_48.png");
    EXPECT_EQ(toString(AppImageAsset::logoTrayICO), "AppImageAsset.logoTrayICO");

    int picked = 0;
    const TrayMenuItem item{"Take screenshot", [&] { ++picked; }};
    EXPECT_TRUE(item.enabled);
    item.onSelected();
    EXPECT_EQ(picked, 1);
}

} // namespace
} // namespace vandrel
