// The application library's C entry, which every engine runs: the window's start-up with the
// application root, the UI kit's scopes and the screens of its routes.
#include "app/app_window.h"
#include "platform/engine.h"
#include "presentation/common/app_localization.h"
#include "presentation/flow/application.h"
#include "presentation/flow/editor_placeholder_screen.h"
#include "presentation/flow/locale_scope.h"
#include "resources/asset_bundle.h"

#include <type_traits>

namespace {

using namespace vandrel;

// The screens of the routes. Screens not built yet have no entry: their routes cannot be opened.
PageBuilders appPages()
{
    PageBuilders pages;
    // Until the editor is built, its route shows an empty screen module.
    pages[vandrel::pages::editor] = [](const PageRouteInfo&) { return std::make_unique<EditorPlaceholderScreen>(); };
    return pages;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int vandrel_engine_entry(vandrel::Engine* engine)
{
    // Icons, the tray image and the interface fonts, once per program.
    loadAppAssets();
    // The window's texts: the set-up sets their language, the root offers them to the views.
    auto localization = std::make_shared<AppLocalization>();
    AppStartup startup;
    startup.bindUiKit = [localization](AppEnvironment& environment, const std::shared_ptr<AppConfiguration>&) {
        environment.setTranslationLocale = [localization](const std::optional<Locale>& locale) {
            localization->setLocale(locale.value_or(AppRepository::platformLocale()));
        };
        environment.appName = [localization] { return localization->translation().common.appName; };
    };
    startup.rootView = [localization](std::shared_ptr<AppConfiguration> configuration) -> std::unique_ptr<QWidget> {
        ApplicationParts parts;
        parts.pages = appPages();
        parts.uiKit = [localization](AppRepository& settings, std::unique_ptr<QWidget> child) -> std::unique_ptr<QWidget> {
            return std::make_unique<LocaleScope>(settings, localization, std::move(child));
        };
        return std::make_unique<Application>(std::move(configuration), std::move(parts));
    };
    return AppWindow::run(*engine, std::move(startup));
}

static_assert(std::is_same_v<decltype(&vandrel_engine_entry), vandrel::EngineEntryFunction>);
