/*
 * Picks the language of the texts and holds the translation in force. A request goes through load,
 * which resolves the locale to a supported one and fetches its translation from the manager;
 * setLocale stores the result, and translation does so on first use. Views read it through tr.
 */
#include "presentation/common/app_localization.h"

#include "core/views/inherited_value.h"

#include <stdexcept>

namespace vandrel {

namespace {

// Language codes compared after the replacement of deprecated subtags ("iw" is "he").
std::string canonicalLanguage(const Locale& locale)
{
    // Leaving out the country makes "en_US" and "en_GB" compare equal.
    return Locale{locale.languageCode, std::nullopt}.serialize();
}

bool sameLocale(const Locale& a, const Locale& b)
{
    return a.serialize() == b.serialize();
}

} // namespace

AppLocalization::AppLocalization() : AppLocalization(TranslationManager()) {}

AppLocalization::AppLocalization(TranslationManager manager) : manager_(std::move(manager))
{
    for (const std::string& code : manager_.supportedCodes()) {
        supportedLocales_.push_back(Locale::deserialize(code));
        // Kept index for index with supportedLocales_: load finds a locale there and uses its
        // position to get the manager's own code.
        supportedCodes_.push_back(code);
    }
}

AppLocalization& AppLocalization::of(const QWidget* context)
{
    return get<AppLocalization>(context);
}

bool AppLocalization::isSupported(const Locale& locale) const
{
    for (const Locale& supported : supportedLocales_)
        if (sameLocale(supported, locale))
            return true;
    return false;
}

Locale AppLocalization::localeListResolutionCallback(const std::optional<std::vector<Locale>>& preferred,
                                                     const std::vector<Locale>& supported)
{
    if (preferred) {
        // Each wanted locale tries an exact match, then its language, before the next gets a turn:
        // with ru and en supported, the list en_GB, ru gives en.
        for (const Locale& wanted : *preferred) {
            for (const Locale& candidate : supported)
                if (sameLocale(candidate, wanted))
                    return wanted;
            const std::string language = canonicalLanguage(wanted);
            for (const Locale& candidate : supported)
                if (canonicalLanguage(candidate) == language)
                    return candidate;
        }
    }
    for (const Locale& candidate : supported)
        if (canonicalLanguage(candidate) == "en")
            return candidate;
    if (supported.empty())
        throw std::invalid_argument("No supported locale to resolve to");
    return supported.front();
}

std::pair<std::string, std::shared_ptr<const Translation>> AppLocalization::load(const std::optional<Locale>& locale)
{
    // No locale becomes an empty list, which falls through to the English default.
    const std::vector<Locale> preferred = locale ? std::vector<Locale>{*locale} : std::vector<Locale>{};
    const Locale resolved = localeListResolutionCallback(preferred, supportedLocales_);
    for (std::size_t i = 0; i < supportedLocales_.size(); ++i) {
        if (sameLocale(supportedLocales_[i], resolved)) {
            if (auto translation = manager_.loadTranslation(supportedCodes_[i]))
                return {supportedCodes_[i], std::move(translation)};
            // A null translation ends the search and leads to the throw below.
            break;
        }
    }
    throw std::logic_error("No translation for the locale " + resolved.serialize());
}

const Translation& AppLocalization::setLocale(const std::optional<Locale>& locale)
{
    // load throws before either member is assigned, so a failed change leaves the old language
    // whole.
    auto [code, translation] = load(locale);
    currentCode_ = std::move(code);
    current_ = std::move(translation);
    return *current_;
}

const Translation& AppLocalization::translation()
{
    if (!current_)
        setLocale(std::nullopt);
    return *current_;
}

const std::string& AppLocalization::languageCode()
{
    // Called for its side effect: before the first load currentCode_ is still empty.
    translation();
    return currentCode_;
}

const Translation& tr(QWidget* context)
{
    return depends<AppLocalization>(context).translation();
}

} // namespace vandrel
