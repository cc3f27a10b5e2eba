// The application library's C entry, which every engine runs: the window's start-up with the
// application root and the screens of its routes.
#include "app/app_window.h"
#include "platform/engine.h"
#include "presentation/flow/application.h"
#include "presentation/flow/editor_placeholder_screen.h"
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
    // Icons and the tray image, once per program.
    loadAppResources();
    AppStartup startup;
    startup.rootView = [](std::shared_ptr<AppConfiguration> configuration) -> std::unique_ptr<QWidget> {
        ApplicationParts parts;
        parts.pages = appPages();
        return std::make_unique<Application>(std::move(configuration), std::move(parts));
    };
    return AppWindow::run(*engine, std::move(startup));
}

static_assert(std::is_same_v<decltype(&vandrel_engine_entry), vandrel::EngineEntryFunction>);
