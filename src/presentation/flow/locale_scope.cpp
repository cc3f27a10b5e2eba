/*
 * Keeps the window's texts in step with the locale setting. The constructor applies the current
 * setting once and then subscribes, so later changes take the same path through follow().
 */
#include "presentation/flow/locale_scope.h"

#include "data/app_repository.h"
#include "presentation/flow/qt_translations.h"

namespace vandrel {

LocaleScope::LocaleScope(AppRepository& settings, std::shared_ptr<AppLocalization> localization,
                         std::unique_ptr<QWidget> child, QWidget* parent)
    : InheritedValue<AppLocalization>(std::move(localization), std::move(child), parent)
{
    follow(settings.localeObs.peek());
    subscription_ = ScopedSubscription(
        settings.localeObs.addListenerValue([this](const std::optional<Locale>& locale) { follow(locale); }));
}

void LocaleScope::follow(const std::optional<Locale>& locale)
{
    const Locale chosen = locale.value_or(AppRepository::platformLocale());
    value().setLocale(chosen);
    // Qt's own controls (dialogs, context menus) follow too; their texts in the language of ours.
    setLocale(chosen.toQLocale());
    useQtTranslations(QLocale(QString::fromStdString(value().languageCode())));
    // The texts object was changed in place, so the same pointer is set again to have the views
    // that read it rebuilt.
    setValue(shared());
}

} // namespace vandrel
