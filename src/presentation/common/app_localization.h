#pragma once

#include "entities/locale.h"
#include "presentation/common/translation.h"
#include "presentation/common/translation_manager.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vandrel {

// The texts of one window: its translation store and the language in force. Each window has its
// own (the application root provides it to the views as an InheritedValue<AppLocalization>); code
// without a view reaches it through the window's configuration.
class AppLocalization {
public:
    AppLocalization();
    explicit AppLocalization(TranslationManager manager);

    // The window's localisation provided above the context; throws MissingInheritedValueException
    // when no view above provides one.
    static AppLocalization& of(const QWidget* context);

    // One locale per language of the table, in table order: ru, then en.
    const std::vector<Locale>& supportedLocales() const { return supportedLocales_; }
    // Whether a supported locale equals it (language and country, compared in canonical form).
    bool isSupported(const Locale& locale) const;

    // The first preferred locale that is supported, or else the first supported locale of the
    // same language, wins; with none of them: the first English supported locale, or the first.
    static Locale localeListResolutionCallback(const std::optional<std::vector<Locale>>& preferred,
                                               const std::vector<Locale>& supported);

    // Resolves the locale (none resolves to English), makes its translation current and returns it.
    const Translation& setLocale(const std::optional<Locale>& locale);
    // The translation a locale resolves to, without making it current: the language drop-down names
    // each language in its own words ("Русский", "English") whatever the current one is.
    const Translation& translationOf(const std::optional<Locale>& locale) { return *load(locale).second; }
    // The current translation; before any setLocale, the English one.
    const Translation& translation();
    // The language code of the current translation ("en" before any setLocale).
    const std::string& languageCode();

private:
    std::pair<std::string, std::shared_ptr<const Translation>> load(const std::optional<Locale>& locale);

    TranslationManager manager_;
    std::vector<Locale> supportedLocales_;
    std::vector<std::string> supportedCodes_;
    std::string currentCode_;
    std::shared_ptr<const Translation> current_;
};

// The current texts for a view. The nearest rebuildable view around the context rebuilds when the
// root replaces the localisation it provides (as it does after every change of language).
const Translation& tr(QWidget* context);

} // namespace vandrel
