#pragma once

#include <QLocale>

#include <optional>
#include <string>

namespace vandrel {

// A user-interface locale: a language code and an optional country code. Its text form is the
// setting "locale".
struct Locale {
    std::string languageCode;
    std::optional<std::string> countryCode;

    // "en" or "en_US", both codes in their canonical form (deprecated subtags replaced: "iw" is
    // written "he", the region "DD" "DE").
    std::string serialize() const;
    // Splits at every "_" and "-": the first part is the language, the second (if any) the country;
    // further parts are ignored. No case change, no validation; never fails.
    static Locale deserialize(const std::string& text);

    QLocale toQLocale() const;

    bool operator==(const Locale&) const = default;
};

} // namespace vandrel
