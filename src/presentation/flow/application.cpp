/*
 * Starts the configuration's set-up from the constructor and builds the window's content when that
 * set-up completes. The build goes from the inside out: router, UI kit, application flow, then the
 * value that offers the configuration.
 */
#include "presentation/flow/application.h"

#include "app/services/file_explorer_service.h"
#include "core/logger.h"
#include "core/views/inherited_value.h"
#include "presentation/flow/url_launcher.h"

#include <QFont>

namespace vandrel {

QCoro::Task<void> initialise(Application* root)
{
    // The root may be destroyed while the set-up is awaited. The token tells whether it still
    // exists, and the shared pointer keeps the configuration alive until the coroutine ends.
    std::weak_ptr<const void> alive = root->lifeToken();
    std::shared_ptr<AppConfiguration> configuration = root->configuration_;
    try {
        QCoro::Task<void> initialising = configuration->init();
        co_await initialising;
    } catch (...) {
        // The root stays empty; nothing is retried.
        const std::exception_ptr error = std::current_exception();
        Logger("Application").error("The window could not be initialised: " + describeException(error));
        // The token is checked first, since parts_ belongs to the root.
        if (!alive.expired() && root->parts_.initFailed)
            root->parts_.initFailed(error);
        co_return;
    }
    if (!alive.expired())
        root->becomeReady();
}

Application::Application(std::shared_ptr<AppConfiguration> configuration, ApplicationParts parts, QWidget* parent)
    : SingleChildView(parent), configuration_(std::move(configuration)), parts_(std::move(parts))
{
    // Text is sized in pixels, so the desktop's text scaling leaves it at its nominal size.
    QFont text = font();
    text.setFamily(QStringLiteral("Noto Sans Display"));
    text.setPixelSize(14);
    text.setWeight(QFont::Normal);
    setFont(text);
    if (!parts_.routerPlatform.fileExplorer)
        parts_.routerPlatform.fileExplorer = std::make_shared<FileExplorerService>();
    if (!parts_.routerPlatform.urlLauncher)
        parts_.routerPlatform.urlLauncher = std::make_shared<DesktopUrlLauncher>();
    // Comes last because set-up that finishes without suspending runs becomeReady right here,
    // which needs the platform defaults above. Dropping the returned task does not stop the
    // coroutine.
    initialise(this);
}

Application::~Application() = default;

void Application::showEvent(QShowEvent* event)
{
    if (parts_.firstShown) {
        std::function<void()> firstShown = std::move(parts_.firstShown);
        // Cleared before the call, so a show event raised by the callback itself does not run it
        // again.
        parts_.firstShown = nullptr;
        firstShown();
    }
    SingleChildView::showEvent(event);
}

void Application::becomeReady()
{
    ready_ = true;
    // The table must exist before the router view, whose constructor registers itself there and
    // builds the first screen. That screen is therefore built before the layers below surround it.
    routerConfig_ = std::make_unique<AppRouterConfig>(configuration_->isMainWindow());
    std::unique_ptr<QWidget> content =
        std::make_unique<AppRouterView>(*routerConfig_, parts_.pages, parts_.routerPlatform);
    if (parts_.uiKit)
        content = parts_.uiKit(*configuration_->repositoryProvider().app(), std::move(content));
    if (parts_.flow)
        content = parts_.flow(*configuration_, *routerConfig_, std::move(content));
    std::shared_ptr<IAppConfiguration> offered = configuration_;
    replaceChild(std::make_unique<InheritedValue<IAppConfiguration>>(std::move(offered), std::move(content)));
}

} // namespace vandrel
