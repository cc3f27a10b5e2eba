// The application library's C entry, which every engine runs: the window's start-up with the
// application root, the UI kit's scopes and the screens of its routes.
#include "app/app_window.h"
#include "core/logger.h"
#include "entities/image_extensions.h"
#include "platform/engine.h"
#include "platform/system_color_scheme.h"
#include "presentation/common/app_analytics.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/common/database_unavailable_text.h"
#include "presentation/flow/app_flow.h"
#include "presentation/flow/application.h"
#include "presentation/flow/locale_scope.h"
#include "presentation/flow/theme_scope.h"
#include "presentation/screens/about/about_screen.h"
#include "presentation/screens/capture/capture_screen.h"
#include "presentation/screens/dialog/dialog_screen.h"
#include "presentation/screens/dialog/message_window.h"
#include "presentation/screens/editor/editor_screen.h"
#include "presentation/screens/licenses/licenses_screen.h"
#include "presentation/screens/settings/settings_screen.h"
#include "resources/asset_bundle.h"

#include <type_traits>

namespace {

using namespace vandrel;

// The screens of the routes. Screens not built yet have no entry: their routes cannot be opened.
PageBuilders appPages()
{
    PageBuilders pages;
    pages[vandrel::pages::editor] = [](const PageRouteInfo&) { return std::make_unique<EditorScreen>(); };
    pages[vandrel::pages::capture] = [](const PageRouteInfo&) { return std::make_unique<CaptureScreen>(); };
    pages[vandrel::pages::about] = [](const PageRouteInfo&) { return std::make_unique<AboutScreen>(); };
    pages[vandrel::pages::settings] = [](const PageRouteInfo&) { return std::make_unique<SettingsScreen>(); };
    pages[vandrel::pages::dialog] = [](const PageRouteInfo& request) { return buildDialogScreen(request); };
    pages[vandrel::pages::licenses] = [](const PageRouteInfo& request) -> std::unique_ptr<QWidget> {
        const auto* args = request.argsAs<LicensesScreenRouteArgs>();
        return std::make_unique<LicensesScreen>(args ? args->input : LicensesScreenInput{});
    };
    return pages;
}

// The notice of a damaged database, shown in the window once its router exists (the set-up may
// give it before the routes are built).
struct DatabaseRecoveryDialog {
    std::shared_ptr<AppLocalization> localization;
    std::optional<AppRouter> router;
    std::optional<DatabaseRecoveryNotice> pending;

    void showWhenReady()
    {
        if (!router || !pending)
            return;
        const DatabaseTranslation& texts = localization->translation().database;
        AppFlowRouter::showMessage(*router, texts.recovered.title, texts.recovered.message(pending->damagedPath),
                                   texts.recovered.close);
        pending.reset();
    }
};

void loadInterfaceFonts()
{
    if (!loadAppFonts())
        Logger("AppEntry").warning("Some interface fonts could not be loaded");
}

// A history that cannot be opened ends the start: the user is told which file, which folder and
// why, in the desktop's language (the stored one cannot be read) and the system's brightness.
void tellHistoryUnavailable(Engine* engine, AppLocalization& localization,
                            const std::shared_ptr<SystemColorScheme>& scheme, const std::exception_ptr& error)
{
    AppWindow* window = AppWindow::of(engine);
    const std::optional<DatabaseUnavailable> unavailable = DatabaseUnavailableExcept::of(error);
    if (window == nullptr || !unavailable)
        return;
    const Translation& translation = localization.translationOf(AppRepository::platformLocale());
    const UnavailableTranslation texts = translation.database.unavailable;
    const QString message = databaseUnavailableMessage(translation, *unavailable);
    window->cannotStart(message, [texts, message, scheme](std::function<void()> end) -> std::unique_ptr<QWidget> {
        loadInterfaceFonts();
        return std::make_unique<MessageWindow>(themeFor(AppThemeType::system, scheme.get()), texts.title, message,
                                               texts.quit, std::move(end));
    });
}

} // namespace

extern "C" __attribute__((visibility("default"))) int vandrel_engine_entry(vandrel::Engine* engine)
{
    // Qt's messages into the log, once per program.
    installQtMessageLog();
    // Icons and the tray image, once per program; the interface fonts and the image plug-ins when a
    // window is first shown.
    loadAppResources();
    // The window's texts: the set-up sets their language, the root offers them to the views.
    auto localization = std::make_shared<AppLocalization>();
    AppStartup startup;
    // The desktop's light or dark preference, for the "system" theme.
    auto scheme = std::make_shared<SystemColorScheme>();
    auto recoveryDialog = std::make_shared<DatabaseRecoveryDialog>();
    recoveryDialog->localization = localization;
    startup.bindUiKit = [localization, scheme, recoveryDialog](AppEnvironment& environment,
                                               const std::shared_ptr<AppConfiguration>& configuration,
                                               const std::shared_ptr<Analytics>& analytics) {
        environment.setTranslationLocale = [localization](const std::optional<Locale>& locale) {
            localization->setLocale(locale.value_or(AppRepository::platformLocale()));
        };
        environment.appName = [localization] { return localization->translation().common.appName; };
        std::weak_ptr<AppConfiguration> weak = configuration;
        environment.windowColor = [weak, scheme] {
            std::shared_ptr<AppConfiguration> live = weak.lock();
            const AppThemeType type = live ? live->repositoryProvider().app()->themeObs.peek() : AppThemeType::system;
            return themeFor(type, scheme.get())->windowTheme.backgroundColor;
        };
        environment.showDatabaseRecovery = [recoveryDialog](const DatabaseRecoveryNotice& notice) {
            recoveryDialog->pending = notice;
            recoveryDialog->showWhenReady();
        };
        auto tracker = std::make_shared<AppAnalytics>(analytics);
        environment.trackAppOpen = [tracker] { tracker->events().appOpen(); };
    };
    startup.rootView = [engine, localization, scheme, recoveryDialog](std::shared_ptr<AppConfiguration> configuration) -> std::unique_ptr<QWidget> {
        ApplicationParts parts;
        parts.pages = appPages();
        parts.firstShown = [] {
            loadInterfaceFonts();
            // On this (the main) thread before any pool thread reads or writes an image: each image
            // follows a window shown (a capture, the history's tiles, the editor's drawing), and the
            // program waiting in the tray keeps none of their libraries mapped.
            loadImagePlugins();
        };
        parts.initFailed = [engine, localization, scheme](const std::exception_ptr& error) {
            tellHistoryUnavailable(engine, *localization, scheme, error);
        };
        parts.flow = [localization, recoveryDialog](IAppConfiguration& configuration, AppRouterConfig& routes,
                                                    std::unique_ptr<QWidget> child) -> std::unique_ptr<QWidget> {
            recoveryDialog->router = AppRouter::of(routes);
            recoveryDialog->showWhenReady();
            auto flow = std::make_unique<AppFlow>(std::move(child), localization, std::make_shared<AppFlowRouter>(routes),
                                                  std::make_shared<AppFlowInteractor>(configuration));
            // At once: the hot key works while the main window waits hidden.
            flow->attach();
            return flow;
        };
        parts.uiKit = [localization, scheme](AppRepository& settings, std::unique_ptr<QWidget> child) -> std::unique_ptr<QWidget> {
            // The theme outside, the language inside, as the toolkit's application view has them.
            auto localized = std::make_unique<LocaleScope>(settings, localization, std::move(child));
            return std::make_unique<ThemeScope>(settings, scheme, std::move(localized));
        };
        return std::make_unique<Application>(std::move(configuration), std::move(parts));
    };
    return AppWindow::run(*engine, std::move(startup));
}

static_assert(std::is_same_v<decltype(&vandrel_engine_entry), vandrel::EngineEntryFunction>);
