#pragma once

#include "analytics_base/analytics.h"
#include "analytics_base/sentry_analytics.h"
#include "app/app_configuration.h"
#include "platform/engine.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandrel {

// How the layers above the start-up take part in it: the root view the crash reporter runs for the
// window's configuration, and the UI kit's entries of the application environment (translations,
// theme colour, analytics events), filled in once the configuration exists.
struct AppStartup {
    std::function<std::unique_ptr<QWidget>(std::shared_ptr<AppConfiguration>)> rootView;
    std::function<void(AppEnvironment&, const std::shared_ptr<AppConfiguration>&, const std::shared_ptr<Analytics>&)>
        bindUiKit;
};

// A platform plug-in's application-side registration.
struct AppPluginRegistration {
    std::string name;
    std::function<void()> registerPlugin;
};

// Registers each in turn; one that throws is reported (with its name) and the next is registered.
// Answers the names of those that registered.
std::vector<std::string> registerAppPlugins(const std::vector<AppPluginRegistration>& plugins);

// The application in one engine: its channel client, its configuration, its analytics and its root
// view. It owns them in this order and lets them go in reverse: the root view first, then the
// configuration (actions, data, services), then the analytics and the channel client.
class AppWindow : public EngineApplication, public LifeTracked {
public:
    explicit AppWindow(Engine& engine);
    ~AppWindow() override;

    // The engine's entry: makes the application of the engine and starts it (asynchronously). A
    // failure to build the window's services or configuration is reported to the engine, which
    // then ends the window (and, for the main window, the program).
    static int run(Engine& engine, AppStartup startup);
    static AppWindow* of(Engine* engine);

    Engine& engine() { return engine_; }
    WindowManagerPlusContext& windowManagers() { return windowManagers_; }
    const std::shared_ptr<ScreenCapture>& screenCapture() const { return screenCapture_; }
    const std::shared_ptr<AppConfiguration>& configuration() const { return configuration_; }
    const std::shared_ptr<AppEnvironment>& environment() const { return environment_; }
    const std::shared_ptr<Analytics>& analytics() const { return analytics_; }
    QWidget* rootView() const { return root_; }
    // Whether the crash reporter has run the root view.
    bool isStarted() const { return started_; }

    // Makes the window that tells the user why the window cannot start; it runs `end` once it has
    // been read (a button, a key, closing it).
    using StartFailureMessage = std::function<std::unique_ptr<QWidget>(std::function<void()> end)>;
    // The window cannot start. The main window says why at once, in one line on standard error and
    // in the window `message` makes; once that has been read (or on a termination signal) the
    // engine hears of the failure, which ends the program. A capture window reports it at once.
    void cannotStart(const QString& reason, const StartFailureMessage& message);
    QWidget* startFailureMessage() const { return failureMessage_; }

private:
    friend QCoro::Task<void> startAppWindow(AppWindow* window, AppStartup startup);
    std::shared_ptr<AppEnvironment> makeEnvironment();
    // The main window ends the program on a termination signal as its Exit does, and stores the
    // drawing when the X server goes away.
    void watchProgramEnd();

    Engine& engine_;
    WindowManagerPlusContext windowManagers_;
    std::shared_ptr<ScreenCapture> screenCapture_;
    std::shared_ptr<Analytics> analytics_ = std::make_shared<Analytics>();
    std::shared_ptr<SentryAnalytics> crashReports_;
    std::shared_ptr<AppEnvironment> environment_;
    std::shared_ptr<AppConfiguration> configuration_;
    QPointer<QWidget> root_;
    QPointer<QWidget> failureMessage_;
    bool started_ = false;
    bool cannotStart_ = false;
};

} // namespace vandrel
