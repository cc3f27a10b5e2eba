/*
 * Checks the Russian and English text table and the code that turns it into Translation records:
 * matching keys, plural forms, placeholders, dates, the choice of a locale and the fallback for
 * missing texts. ru() and en() supply one long-lived record per language for tests that just read.
 * Tests that switch locales create their own AppLocalization, so they cannot disturb the others.
 * Tests on the Translations fixture can also look at the reports collected while records are
 * built.
 */
#include "core/views/inherited_value.h"
#include "core/views/rebuildable_view.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/datetime_format.h"
#include "support/json_reports.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace vandrel {
namespace {

using Translations = test::JsonReports;

Locale locale(const char* text)
{
    return Locale::deserialize(text);
}

// The static object keeps the returned reference valid after the call. en() has a separate one, so
// both languages can be held at the same time without one switching the other.
const Translation& ru()
{
    static AppLocalization localization;
    return localization.setLocale(locale("ru"));
}
const Translation& en()
{
    static AppLocalization localization;
    return localization.setLocale(locale("en"));
}

// Every key path below a map, in table order, with the kind of its value.
void collectKeys(const JsonValue& map, const std::string& prefix, std::vector<std::string>& out)
{
    for (const auto& [key, value] : map.items()) {
        const std::string path = prefix + key;
        // The kind is part of the entry, so a key that is a section in one language and a text in
        // the other counts as a difference. A section "tray" holding "exit" gives "tray:map" and
        // then "tray.exit:text".
        out.push_back(path + ":" + (value.is_object() ? "map" : value.is_null() ? "null" : "text"));
        if (value.is_object())
            collectKeys(value, path + ".", out);
    }
}

TEST_F(Translations, BothLanguagesHoldTheSameKeysAndBuildWithoutReports)
{
    const JsonValue& table = translationTable();
    std::vector<std::string> codes;
    for (const auto& [code, language] : table.items())
        codes.push_back(code);
    // The order counts as well: "ru" before "en" is not alphabetical, so the table has to keep the
    // order in which it was written.
    ASSERT_EQ(codes, (std::vector<std::string>{"ru", "en"}));

    std::vector<std::string> ruKeys, enKeys;
    collectKeys(table.at("ru"), "", ruKeys);
    collectKeys(table.at("en"), "", enKeys);
    // The plural forms differ in which are empty; everything else must match exactly.
    const auto withoutPluralForms = [](std::vector<std::string> keys) {
        // The prefix ends with a dot, so the forms are dropped but the "screenshots:map" entry
        // itself stays and is still compared.
        std::erase_if(keys, [](const std::string& k) { return k.starts_with("editor.history.deleteDialog.screenshots."); });
        return keys;
    };
    EXPECT_EQ(withoutPluralForms(ruKeys), withoutPluralForms(enKeys));
    // Two empty lists would also be equal, so this makes sure that a real table was walked.
    EXPECT_GT(ruKeys.size(), 190u);

    // A fresh object has no records built yet, so selecting both languages makes each of them
    // report its problems here.
    AppLocalization localization;
    localization.setLocale(locale("ru"));
    localization.setLocale(locale("en"));
    // The streamed part is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(Translations, TextsOfBothLanguages)
{
    // One reader serves both languages, so a row compares the same field or the same call in each.
    struct Case {
        std::function<QString(const Translation&)> read;
        const char* russian;
        const char* english;
    };
    const Case cases[] = {
        {[](const Translation& t) { return t.editor.inspector.effects.innerShadow; }, "Внутренная тень", "Inner Shadow"},
        {[](const Translation& t) { return t.editor.inspector.shadow.blur; }, "Радиус", "Radius"},
        {[](const Translation& t) { return t.common.language; }, "Русский", "English"},
        {[](const Translation& t) { return t.common.delete_; }, "Удалить", "Delete"},
        {[](const Translation& t) { return t.tray.showApp(t.common.appName); }, "Показать Vandrel", "Show Vandrel"},
        {[](const Translation& t) { return t.about.version("1.2.3", 45); }, "Версия 1.2.3 / сборка 45",
         "Version 1.2.3 / build 45"},
        {[](const Translation& t) { return t.update.message("1.2.3"); },
         "Доступна новая версия 1.2.3 приложения. Хотите скачать её сейчас?",
         "A new version of the app 1.2.3 is available. Would you like to download it now?"},
        {[](const Translation& t) {
             // Two steps: the plural picks the word for 3, then the message template takes the
             // number and that word.
             const auto& d = t.editor.history.deleteDialog;
             return d.message(3, d.screenshots(3));
         },
         "Удалить 3 скриншота с диска?", "Delete 3 screenshots from disk?"},
        {[](const Translation& t) { return t.datetime.dateNumFormat("05", "04", "2025"); }, "05.04.2025",
         "2025-04-05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(ru()), QString::fromUtf8(c.russian));
        EXPECT_EQ(c.read(en()), QString::fromUtf8(c.english));
    }
}

TEST(Plurals, FormsByCount)
{
    struct Case {
        double count;
        const char* russian;
        const char* english;
    };
    // In Russian the last digits decide: 1, 21 and 101 take the singular, 2, 3 and 22 the second
    // form, and 0, 5, 11, 111 and 114 the third, because 11 to 14 are exceptions. English has the
    // singular for 1 alone, so 21 and 101 are plural there.
    const Case cases[] = {
        {0, "скриншотов", "screenshots"}, {1, "скриншот", "screenshot"},    {2, "скриншота", "screenshots"},
        {3, "скриншота", "screenshots"},  {5, "скриншотов", "screenshots"}, {11, "скриншотов", "screenshots"},
        {21, "скриншот", "screenshots"},  {22, "скриншота", "screenshots"}, {101, "скриншот", "screenshots"},
        {111, "скриншотов", "screenshots"}, {114, "скриншотов", "screenshots"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ru().editor.history.deleteDialog.screenshots(c.count), QString::fromUtf8(c.russian)) << c.count;
        EXPECT_EQ(en().editor.history.deleteDialog.screenshots(c.count), QString::fromUtf8(c.english)) << c.count;
    }
    // A count that is not a number counts as 0.
    const auto& plural = ru().editor.history.deleteDialog.screenshots;
    // A value of the wrong type and a missing count both have to end up at the form for 0 without
    // throwing.
    EXPECT_EQ(plural.incapsulate(JsonValue{{"count", "five"}}), QString::fromUtf8("скриншотов"));
    EXPECT_EQ(plural.incapsulate(JsonValue::object()), QString::fromUtf8("скриншотов"));
}

TEST(Plurals, ExactNumbersWinOverTheLanguageRules)
{
    // Just three forms are filled in, so the numbers below show which one is taken when the form
    // the language asks for is empty.
    Plural forms;
    forms.zero = "none";
    forms.two = "pair";
    forms.other = "many";
    forms.locale = "ru";
    const IncapsulatorPlural plural(forms);
    const auto word = [&](double n) { return plural.incapsulate(JsonValue{{"count", n}}); };
    EXPECT_EQ(word(0), "none");
    // By the Russian rules 2 is "few", which is empty here; the form for exactly two is tried
    // before those rules.
    EXPECT_EQ(word(2), "pair");
    // 22 is "few" in Russian: no few form, so the two form is not taken either; other remains.
    EXPECT_EQ(word(22), "many");
    // 1 asks for the "one" form, which is empty, so it also ends at other.
    EXPECT_EQ(word(1), "many");
}

TEST(Templates, PlaceholdersWithoutValuesStay)
{
    // The repeated ${a} shows that a name is replaced wherever it occurs. The tail has a stray
    // opening, a bare $x and plain braces, and must come through unchanged.
    const IncapsulatorDynamic text(QStringLiteral("${a} and ${b} and ${a}, ${not closed, $x {y}"));
    EXPECT_EQ(text.incapsulate(JsonValue{{"a", "A"}}), "A and ${b} and A, ${not closed, $x {y}");
    // A null value is treated like a missing one: the placeholder stays instead of becoming empty
    // or "null".
    EXPECT_EQ(text.incapsulate(JsonValue{{"a", "A"}, {"b", nullptr}}), "A and ${b} and A, ${not closed, $x {y}");
    // A replacement is not scanned again.
    EXPECT_EQ(text.incapsulate(JsonValue{{"a", "${b}"}, {"b", 2.5}}), "${b} and 2.5 and ${b}, ${not closed, $x {y}");
    // Values the template does not mention are ignored.
    EXPECT_EQ(IncapsulatorDynamic(QStringLiteral("plain")).incapsulate(JsonValue{{"a", 1}}), "plain");
}

TEST(Dates, FormatsOfBothLanguages)
{
    // The day is padded to two digits, and the month names come from the translation, lower case
    // in English too.
    EXPECT_EQ(formatDate(ru().datetime, QDate(2025, 4, 5)), QString::fromUtf8("05 апреля 2025"));
    EXPECT_EQ(formatDate(en().datetime, QDate(2025, 4, 5)), "april 05, 2025");
    EXPECT_EQ(formatDate(ru().datetime, QDate(2025, 1, 1)), QString::fromUtf8("01 января 2025"));
    // The time of day plays no part: one minute before midnight still belongs to 1 January.
    EXPECT_EQ(formatDate(en().datetime, QDateTime(QDate(2025, 1, 1), QTime(23, 59))), "january 01, 2025");
    EXPECT_EQ(formatTime(ru().datetime, QTime(0, 5)), "00:05");
    // Seconds are dropped, not rounded: 9:07:42 stays 09:07.
    EXPECT_EQ(formatTime(en().datetime, QTime(9, 7, 42)), "09:07");
    // Months count from 0 here, while QDate counts from 1, so 11 is December.
    EXPECT_EQ(getMonthOf(en().datetime, 11), "december");
    // The two values just outside the valid range 0 to 11.
    for (int bad : {-1, 12}) {
        try {
            getMonthOf(en().datetime, bad);
            // Reached when nothing was thrown; without it a silent return would pass the test.
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Invalid month number");
        }
    }
}

TEST(Locales, Resolution)
{
    const std::vector<Locale> supported = AppLocalization().supportedLocales();
    ASSERT_EQ(supported.size(), 2u);
    EXPECT_EQ(supported[0].serialize(), "ru");
    EXPECT_EQ(supported[1].serialize(), "en");

    struct Case {
        // No list at all and an empty list are separate cases, and both must resolve to English.
        std::optional<std::vector<const char*>> preferred;
        const char* expected;
    };
    // The preferred locales are tried in order, and a language match on an earlier one beats an
    // exact match on a later one: {"en_US", "ru"} gives English. When none matches, the result is
    // English, although Russian is first in the supported list.
    const Case cases[] = {
        {std::vector<const char*>{"ru_RU"}, "ru"},
        {std::vector<const char*>{"ru"}, "ru"},
        {std::vector<const char*>{"en_US"}, "en_US"},
        {std::vector<const char*>{"en_GB"}, "en"},
        {std::vector<const char*>{"de_DE"}, "en"},
        {std::vector<const char*>{"de_DE", "ru_RU"}, "ru"},
        {std::vector<const char*>{"en_US", "ru"}, "en"},
        {std::vector<const char*>{}, "en"},
        {std::nullopt, "en"},
    };
    for (const Case& c : cases) {
        std::optional<std::vector<Locale>> preferred;
        if (c.preferred) {
            preferred.emplace();
            for (const char* p : *c.preferred)
                preferred->push_back(locale(p));
        }
        const Locale resolved = AppLocalization::localeListResolutionCallback(preferred, supported);
        // An exact match returns the preferred locale itself; a language match the supported one.
        const std::string expected = std::string(c.expected) == "en_US" ? "en" : c.expected;
        EXPECT_EQ(resolved.languageCode, expected) << c.expected;
    }

    AppLocalization localization;
    EXPECT_TRUE(localization.isSupported(locale("ru")));
    // isSupported() wants the exact locale and does not fall back to the language, unlike the
    // resolution above, which accepts ru_RU as Russian.
    EXPECT_FALSE(localization.isSupported(locale("ru_RU")));
    EXPECT_FALSE(localization.isSupported(locale("de")));
}

TEST(Locales, SetLocalePicksTheTranslation)
{
    AppLocalization localization;
    // Before any setLocale: English.
    EXPECT_EQ(localization.translation().common.language, "English");
    EXPECT_EQ(localization.languageCode(), "en");
    EXPECT_EQ(localization.setLocale(locale("ru_RU")).common.language, QString::fromUtf8("Русский"));
    EXPECT_EQ(localization.languageCode(), "ru");
    EXPECT_EQ(localization.setLocale(locale("de_DE")).common.language, "English");
    // Remembered so that the end of the test can check that the same record comes back after a
    // switch.
    const Translation* english = &localization.translation();
    EXPECT_EQ(localization.setLocale(std::nullopt).common.language, "English");
    // Each language names itself, whatever the current one is.
    EXPECT_EQ(localization.translationOf(locale("ru")).common.language, QString::fromUtf8("Русский"));
    EXPECT_EQ(localization.translationOf(locale("en_US")).common.language, "English");
    // translationOf() has just been asked for Russian, and that must not have changed the current
    // language.
    EXPECT_EQ(localization.languageCode(), "en");
    // Cached: switching back gives the same records.
    localization.setLocale(locale("ru"));
    EXPECT_EQ(&localization.setLocale(locale("en")), english);
}

TEST_F(Translations, MissingTextsFallBackToRussianKeyByKey)
{
    // A copy, so that the damage done below stays out of the shared table.
    JsonValue table = translationTable();
    table["en"].erase("about");
    table["en"]["common"].erase("cancel");
    table["en"]["editor"]["history"]["deleteDialog"].erase("screenshots");
    // A number where a text belongs is treated like a missing text.
    table["en"]["tray"]["exit"] = 5;
    AppLocalization localization{TranslationManager(table)};
    const Translation& t = localization.setLocale(locale("en"));
    EXPECT_EQ(t.about.title, QString::fromUtf8("О программе"));
    EXPECT_EQ(t.about.version("2", "7"), QString::fromUtf8("Версия 2 / сборка 7"));
    EXPECT_EQ(t.common.cancel, QString::fromUtf8("Отмена"));
    // A neighbour of the erased key is still English: the fallback works per key, not per section.
    EXPECT_EQ(t.common.close, "Close");
    EXPECT_EQ(t.tray.exit, QString::fromUtf8("Выход"));
    // The plural falls back to the Russian forms with the Russian rules.
    EXPECT_EQ(t.editor.history.deleteDialog.screenshots(3), QString::fromUtf8("скриншота"));
    // One report for the section, one for each of its seven keys, and one each for the rest.
    EXPECT_EQ(reports.size(), 11u);
}

TEST(Locales, ViewsReadTheWindowsLocalisation)
{
    auto localization = std::make_shared<AppLocalization>();
    localization->setLocale(locale("ru"));
    InheritedValue<AppLocalization> scope(localization, std::make_unique<QWidget>());
    QWidget* child = scope.child();
    EXPECT_EQ(&AppLocalization::of(child), localization.get());
    EXPECT_EQ(tr(child).common.cancel, QString::fromUtf8("Отмена"));
    // This widget has no scope above it, so the lookup must throw instead of picking a default
    // language.
    QWidget orphan;
    EXPECT_THROW(tr(&orphan), MissingInheritedValueException);
}

} // namespace
} // namespace vandrel
