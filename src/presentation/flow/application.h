#pragma once

#include "app/app_configuration.h"
#include "core/callback.h"
#include "core/views/single_child_view.h"
#include "presentation/flow/app_router_config.h"
#include "presentation/flow/app_router_view.h"

#include <exception>
#include <functional>
#include <memory>

namespace vandrel {

class AppRepository;

// What the root is built with besides the configuration: the screens of the routes and the layers
// that other parts of the program put around the routes.
struct ApplicationParts {
    PageBuilders pages;
    // The application flow around the routes (tray menu, capture round trip, cursor layer), over the
    // window's configuration; none shows the routes as they are. It works while the window is hidden
    // (the hot key of a window that waits in the notification area).
    std::function<std::unique_ptr<QWidget>(IAppConfiguration& configuration, AppRouterConfig& routes,
                                           std::unique_ptr<QWidget> child)>
        flow;
    // The UI kit's scopes around the routes (theme and language), which follow the application
    // repository's settings in place; none shows the routes as they are.
    std::function<std::unique_ptr<QWidget>(AppRepository& settings, std::unique_ptr<QWidget> child)> uiKit;
    // How the router reaches the file manager and opens links; the desktop's when empty.
    RouterPlatform routerPlatform;
    // Runs when the window is first shown, before it paints (the interface fonts load then: a
    // window that waits hidden in the notification area never needs them).
    std::function<void()> firstShown;
    // Runs when the configuration could not be initialised (the root then stays empty), with the
    // error; none only logs it.
    std::function<void(const std::exception_ptr& error)> initFailed;
};

// The root view of a window. It waits until the window's configuration has been initialised
// (database, repositories, actions and set-up), showing nothing and taking no input meanwhile; then
// it builds, once: the configuration offered to every view below (get<IAppConfiguration>), the
// application flow, the UI kit's scopes and the router with the window's route table. Text keeps
// its nominal pixel size whatever the desktop's text scaling.
class Application : public SingleChildView, public LifeTracked {
    Q_OBJECT
public:
    Application(std::shared_ptr<AppConfiguration> configuration, ApplicationParts parts, QWidget* parent = nullptr);
    ~Application() override;

    bool isReady() const { return ready_; }
    const std::shared_ptr<AppConfiguration>& configuration() const { return configuration_; }
    // The route table, made at the first build after the configuration is ready.
    AppRouterConfig* routerConfig() const { return routerConfig_.get(); }
    AppRouterView* router() const { return routerConfig_ ? routerConfig_->view() : nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend QCoro::Task<void> initialise(Application* root);
    void becomeReady();

    std::shared_ptr<AppConfiguration> configuration_;
    ApplicationParts parts_;
    std::unique_ptr<AppRouterConfig> routerConfig_;
    bool ready_ = false;
};

} // namespace vandrel
