#include "entities/locale.h"

#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace vandrel {

namespace {

bool asciiLetters(const std::string& text, std::size_t least, std::size_t most)
{
    return text.size() >= least && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) && c < 0x80; });
}

std::string withCase(std::string text, bool upper)
{
    for (char& c : text)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The short codes the registry replaces. Every other language of one or two letters and every other
// two-letter region is canonical once its case is set, so the common locales need no trip through
// ICU's alias tables (that trip alone maps most of ICU's locale code into an idle program).
constexpr std::array<std::string_view, 9> kReplacedLanguages{"bh", "in", "iw", "ji", "jw", "mo", "sh", "tl", "tw"};
constexpr std::array<std::string_view, 27> kReplacedRegions{"AN", "BU", "CS", "CT", "DD", "DY", "FQ", "FX", "HV",
                                                            "JT", "MI", "NH", "NQ", "NT", "PC", "PU", "PZ", "QU",
                                                            "RH", "SU", "TP", "UK", "VD", "WK", "YD", "YU", "ZR"};

// The canonical text without ICU, when the codes are short ones the registry leaves alone.
std::optional<std::string> plainCanonical(const std::string& language, const std::optional<std::string>& country)
{
    if (!asciiLetters(language, 1, 2) || (country && !asciiLetters(*country, 2, 2)))
        return std::nullopt;
    const std::string lower = withCase(language, false);
    if (std::find(kReplacedLanguages.begin(), kReplacedLanguages.end(), lower) != kReplacedLanguages.end())
        return std::nullopt;
    if (!country)
        return lower;
    const std::string upper = withCase(*country, true);
    if (std::find(kReplacedRegions.begin(), kReplacedRegions.end(), upper) != kReplacedRegions.end())
        return std::nullopt;
    return lower + "_" + upper;
}

} // namespace

std::string Locale::serialize() const
{
    if (std::optional<std::string> plain = plainCanonical(languageCode, countryCode))
        return *plain;
    std::string language = languageCode;
    std::optional<std::string> country = countryCode;
    const std::string name = language + (country ? "_" + *country : std::string());
    const icu::Locale canonical = icu::Locale::createCanonical(name.c_str());
    if (!canonical.isBogus()) {
        if (!language.empty())
            language = canonical.getLanguage();
        // ICU reads a four-letter second part as a script; such a part is kept as given.
        if (country && *canonical.getCountry() != '\0')
            country = canonical.getCountry();
    }
    return country ? language + "_" + *country : language;
}

Locale Locale::deserialize(const std::string& text)
{
    Locale locale;
    std::size_t part = 0;
    std::string current;
    const auto finish = [&] {
        if (part == 0)
            locale.languageCode = current;
        else if (part == 1)
            locale.countryCode = current;
        ++part;
        current.clear();
    };
    for (char c : text) {
        if (c == '_' || c == '-')
            finish();
        else
            current += c;
    }
    finish();
    return locale;
}

QLocale Locale::toQLocale() const
{
    return QLocale(QString::fromStdString(countryCode ? languageCode + "_" + *countryCode : languageCode));
}

} // namespace vandrel
