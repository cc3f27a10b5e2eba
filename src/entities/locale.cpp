#include "entities/locale.h"

#include <unicode/locid.h>

namespace vandrel {

std::string Locale::serialize() const
{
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
