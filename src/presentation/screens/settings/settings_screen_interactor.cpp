/*
 * Passes the Settings screen's reads and writes on to the application configuration: reads come
 * from the app repository's observables, writes go out through actions. Nothing is cached here,
 * and each call looks up its repository or action again. The configuration is held by reference,
 * so it has to outlive the interactor.
 */
#include "presentation/screens/settings/settings_screen_interactor.h"

#include "app/app_configuration.h"

namespace vandrel {

SettingsScreenInteractor::SettingsScreenInteractor(IAppConfiguration& configuration) : configuration_(configuration) {}

IObservable<std::optional<Locale>>& SettingsScreenInteractor::localeObs()
{
    return configuration_.repositoryProvider().app()->localeObs;
}

IObservable<std::optional<QString>>& SettingsScreenInteractor::screenshotDirectoryObs()
{
    return configuration_.repositoryProvider().app()->screenshotDirectoryObs;
}

void SettingsScreenInteractor::setLocale(Locale locale)
{
    configuration_.actionProvider().app().setLocale()->call(SetLocaleActionParams{std::move(locale)});
}

QCoro::Task<std::optional<QString>> SettingsScreenInteractor::selectDirectory(QString title, std::optional<QString> start)
{
    SelectDirectoryDialogActionParams params;
    params.dialogTitle = std::move(title);
    params.initialDirectory = std::move(start);
    // The task is handed back without being awaited, so this is no coroutine and the caller
    // decides when to wait for the folder.
    return configuration_.actionProvider().file().selectDirectoryDialog()->call(std::move(params));
}

void SettingsScreenInteractor::setScreenshotDirectory(QString path)
{
    configuration_.actionProvider().app().setScreenshotDirectory()->call(std::move(path));
}

void SettingsScreenInteractor::findScreenshots(QString path)
{
    // Not waited for: the history fills in as the folder is read.
    (void)configuration_.actionProvider().screenshot().findScreenshots()->call(FindScreenshotsActionParams{std::move(path)});
}

} // namespace vandrel
