/*
 * Brings up a window of the program and handles its end. run creates the AppWindow, registers the
 * capture plug-in, hands the window to the engine and begins startAppWindow. That coroutine builds
 * the configuration, binds the UI kit, adds the analytics systems and has the crash-report client
 * run the callback that makes the root widget; after each wait it checks that the window still
 * lives. The end comes through the handlers set in watchProgramEnd or, for a window that cannot
 * start, through cannotStart.
 */
#include "app/app_window.h"

#include "analytics_base/analytics_settings.h"
#include "analytics_base/crash_handler.h"
#include "analytics_base/firebase_analytics.h"
#include "analytics_base/settings_preference_store.h"
#include "app/action_provider.h"
#include "core/async/run_unawaited.h"
#include "core/except.h"
#include "core/logger.h"
#include "core/result.h"
#include "data/database_server.h"
#include "domain/app/app_actions.h"
#include "domain/app/app_environment.h"
#include "platform/engine_runtime.h"
#include "platform/freed_memory.h"
#include "platform/program_end.h"
#include "screen_capture/screen_capture_x11.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

#include <time.h>

namespace vandrel {

namespace {

// The monotonic clock does not follow changes of the system date, so two readings can be
// subtracted. 12 seconds and 500 nanoseconds give 12000000500.
long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

AnalyticsEvent appOpenEvent()
{
    AnalyticsEvent event;
    event.name = "AppOpen";
    event.systems = {AppAnalyticsSystem::sentry, AppAnalyticsSystem::firebase};
    return event;
}

// The end the session asks for: nobody is there to answer a question, so a drawing that cannot be
// stored is told of where the session keeps what programs say, and the program ends all the same.
QCoro::Task<void> endWithoutAsking(std::shared_ptr<AppConfiguration> configuration,
                                   std::shared_ptr<AppEnvironment> environment)
{
    // Without this function there is nothing to store and the exit follows directly.
    if (environment->storeOpenWork) {
        QCoro::Task<Result<Unit>> storing = environment->storeOpenWork();
        const Result<Unit> stored = co_await storing;
        if (stored.isError()) {
            const std::exception_ptr& error = stored.errorCase().error();
            // The type of the error tells which drawing is lost: the one made with no screenshot
            // open, or the one on the open screenshot.
            const std::string said = (StartPageNotKeptExcept::isOne(error)
                                          ? "The drawing made while no screenshot was open could not be kept and is lost: "
                                          : "The drawing on the open screenshot could not be stored and is lost: ") +
                                     errorMessage(error);
            Logger("AppWindow").error(said);
            std::fprintf(stderr, "vandrel: %s\n", said.c_str());
            std::fflush(stderr);
        }
    }
    // The coroutine holds its own share of the configuration, which keeps the actions alive until
    // the exit is through.
    QCoro::Task<void> exiting = configuration->actionProvider().app().exitApp()->call();
    co_await exiting;
}

} // namespace

// Each registration has its own try block, so one that throws is logged and left out while the
// others still run. An entry without a function counts as registered, and the names returned keep
// the order of the input.
std::vector<std::string> registerAppPlugins(const std::vector<AppPluginRegistration>& plugins)
{
    std::vector<std::string> registered;
    for (const AppPluginRegistration& plugin : plugins) {
        try {
            if (plugin.registerPlugin)
                plugin.registerPlugin();
            registered.push_back(plugin.name);
        } catch (...) {
            Logger("AppWindow").error("The plug-in " + plugin.name +
                                      " could not be registered: " + describeException(std::current_exception()));
        }
    }
    return registered;
}

QCoro::Task<void> startAppWindow(AppWindow* window, AppStartup startup)
{
    // Taken before the first wait: afterwards the window pointer may be used only while this token
    // has not expired.
    std::weak_ptr<const void> alive = window->lifeToken();
    Engine& engine = window->engine_;
    std::shared_ptr<const Flavor> flavor = makeFlavor(buildFlavor());

    WindowPlatform platform;
    // The platform gets plain pointers to parts of the window and the engine, so it keeps neither
    // of them alive.
    platform.windowManagers = &window->windowManagers_;
    platform.frames = &engine.frameScheduler();
    platform.assetFolder = engine.project().assetFolder;
    platform.view = engine.view();
    platform.screenCapture = window->screenCapture_;
    std::shared_ptr<AppEnvironment> environment = window->environment_;

    std::shared_ptr<AppConfiguration> configuration;
    try {
        QCoro::Task<std::shared_ptr<AppConfiguration>> building =
            AppConfiguration::build(flavor, engine.arguments(), std::move(platform), environment);
        configuration = co_await building;
    } catch (...) {
        const std::string reason = describeException(std::current_exception());
        if (!alive.expired())
            engine.reportStartFailure(QString::fromStdString("the window's services could not be built: " + reason));
        co_return;
    }
    if (alive.expired())
        co_return;
    // Must be set before watchProgramEnd, whose orderly handler uses configuration_ without a null
    // check.
    window->configuration_ = configuration;
    if (configuration->isMainWindow())
        window->watchProgramEnd();
    // The kit is bound before the root widget is made, and it receives the analytics before either
    // system is added below.
    if (startup.bindUiKit)
        startup.bindUiKit(*environment, configuration, window->analytics_);

    const QSettings settings;
    const AnalyticsSettings analyticsSettings = AnalyticsSettings::load(settings);
    // With this group and the client's own key, the user id is kept in the default settings as
    // "analytics/userId".
    auto measurement = std::make_shared<MeasurementClient>(
        analyticsSettings.measurement, std::make_shared<SettingsPreferenceStore>(QStringLiteral("analytics")));
    QCoro::Task<std::shared_ptr<FirebaseAnalytics>> ga4 = FirebaseAnalytics::build(measurement);
    std::shared_ptr<FirebaseAnalytics> firebase = co_await ga4;
    if (alive.expired())
        co_return;
    window->analytics_->add(AppAnalyticsSystem::firebase, firebase);

    const PackageInfo& package = configuration->serviceProvider().packageInfo();
    const QString release = QStringLiteral("vandrel@%1+%2").arg(package.version, package.buildNumber);
    const QString reports =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("crash-reports");
    CrashReportOptions options = analyticsSettings.crashOptions(flavor->isProduction(), release, reports);
    auto rootView = startup.rootView;
    // The runner holds its own copies of the configuration and the root factory, but the window
    // only as a plain pointer.
    QCoro::Task<std::shared_ptr<SentryAnalytics>> crashReports = SentryAnalytics::build(
        [window, configuration, rootView] {
            std::unique_ptr<QWidget> root = rootView ? rootView(configuration) : std::make_unique<QWidget>();
            window->root_ = root.get();
            // The layout makes the view the parent of the widget, so ownership must be released
            // here, or the widget would be deleted twice. root_ merely refers to it.
            window->engine_.view()->layout()->addWidget(root.release());
            window->started_ = true;
        },
        std::move(options));
    std::shared_ptr<SentryAnalytics> sentry = co_await crashReports;
    if (alive.expired())
        co_return;
    window->crashReports_ = sentry;
    window->analytics_->add(AppAnalyticsSystem::sentry, sentry);
}

// The pixel ratio is passed as a function, so it is read when needed and is 1.0 while the engine
// has no view. The environment is made in the body, when the members it draws on exist.
AppWindow::AppWindow(Engine& engine)
    : engine_(engine),
      windowManagers_(engine.messenger(), [&engine] { return engine.view() ? engine.view()->devicePixelRatioF() : 1.0; }),
      screenCapture_(std::make_shared<ScreenCapture>())
{
    environment_ = makeEnvironment();
}

AppWindow::~AppWindow()
{
    // The widgets go before the configuration, because the root was built from it. Deleting null
    // does nothing, so neither widget has to exist.
    delete failureMessage_.data();
    delete root_.data();
    configuration_.reset();
}

std::shared_ptr<AppEnvironment> AppWindow::makeEnvironment()
{
    auto environment = std::make_shared<AppEnvironment>();
    std::weak_ptr<const void> alive = lifeToken();
    environment->windowAlive = alive;
    // An expired token and one that was never set look the same; this flag tells a window that has
    // gone from no window at all.
    environment->hasWindowAlive = true;
    FrameScheduler* frames = &engine_.frameScheduler();
    environment->afterNextFrame = [frames, alive](std::function<void()> callback) {
        // The scheduler is a plain pointer into the engine, so it is not touched once the window
        // has gone; the callback is then dropped.
        if (alive.expired())
            return;
        frames->scheduleAfterNextFrame(std::move(callback));
        // Asks for a frame, as the callback might otherwise wait until something else causes one.
        frames->requestFrame();
    };
    // The UI kit's event list takes this over when it is bound.
    environment->trackAppOpen = [analytics = analytics_] { analytics->trackEvent(appOpenEvent()); };
    // VANDREL_STARTUP_TRACE names a file that gets one line per step of the start: the step and the
    // monotonic clock in nanoseconds (the start-up benchmark reads it).
    const QString trace = qEnvironmentVariable("VANDREL_STARTUP_TRACE");
    if (!trace.isEmpty()) {
        environment->markStartup = [trace](const char* step) {
            // The file is opened for each step and appended to, so earlier lines remain if the
            // start breaks off. A step "root" at 12 seconds and 500 nanoseconds adds "root
            // 12000000500"; if the file cannot be opened, the line is skipped.
            QFile file(trace);
            if (file.open(QIODevice::Append | QIODevice::Text))
                file.write(QByteArray(step) + ' ' + QByteArray::number(monotonicNanoseconds()) + '\n');
        };
    }
    environment->returnFreedMemory = [] { FreedMemory::returnSoon(); };
    environment->takeBackFreedMemory = [] { FreedMemory::takeBack(); };
    environment->exitProcess = [](int code) {
        // Pending settings and library writes reach the file before the process ends.
        DatabaseServer::drainAll();
        QCoreApplication::exit(code);
    };
    return environment;
}

void AppWindow::watchProgramEnd()
{
    IProgramEnd* end = engine_.runtime().programEnd();
    if (end == nullptr)
        return;
    IProgramEnd::Handlers handlers;
    handlers.orderly = [this](const std::string& reason) {
        Logger("AppWindow").info("Ending on " + reason + " as the tray menu's Exit does");
        // Before the actions exist (the history is still being opened) there is nothing to close.
        if (!configuration_->isInitialized()) {
            environment_->exitProcess(0);
            return;
        }
        runUnawaited(endWithoutAsking(configuration_, environment_), "endWithoutAsking");
    };
    // Does its work before it returns, without a coroutine, unlike the orderly end, which waits
    // for the storing and the exit action.
    handlers.lastChance = [this] {
        Logger("AppWindow").warning("The X server is gone: the drawing is stored and the program ends");
        // The screens store what they hold as they go (the editor its drawing); then the files close.
        delete root_.data();
        DatabaseServer::closeAll();
    };
    // The handlers use this, so the window's life token is registered along with them.
    end->setHandlers(lifeToken(), std::move(handlers));
}

// Only the first call counts. A window that is not the main one, or has no configuration yet,
// reports the failure at once. The main window prints the reason, shows the message and reports
// when the message or an order to end the program calls the end function.
void AppWindow::cannotStart(const QString& reason, const StartFailureMessage& message)
{
    if (cannotStart_)
        return;
    cannotStart_ = true;
    const bool mainWindow = configuration_ && configuration_->isMainWindow();
    std::weak_ptr<const void> alive = lifeToken();
    // The message and the program-end handler hold separate copies of the end function. The flag
    // is shared between them, so whichever calls first ends the window and the other does nothing.
    auto ended = std::make_shared<bool>(false);
    auto end = [this, alive, ended, reason] {
        if (alive.expired() || *ended)
            return;
        *ended = true;
        // It may be the message itself that asks.
        if (failureMessage_) {
            failureMessage_->hide();
            // Deletion waits for the event loop, so a handler inside the message can return before
            // its widget is destroyed.
            failureMessage_->deleteLater();
        }
        engine_.reportStartFailure(reason);
    };
    if (!mainWindow) {
        end();
        return;
    }
    QString line = reason;
    // Keeps the reason on one line: "no access" and "disk full" on two lines are printed as
    // "vandrel: no access disk full".
    line.replace('\n', ' ');
    std::fprintf(stderr, "vandrel: %s\n", line.toUtf8().constData());
    std::fflush(stderr);

    if (IProgramEnd* programEnd = engine_.runtime().programEnd()) {
        IProgramEnd::Handlers handlers;
        handlers.orderly = [end](const std::string&) { end(); };
        // The process ends without its destructors: the crash report file opened in advance goes
        // now, with the folders made for it.
        handlers.lastChance = [] { CrashHandler::uninstall(); };
        handlers.lostDisplayStatus = 1;
        programEnd->setHandlers(lifeToken(), std::move(handlers));
    }
    // The host has made sure of a display before any window started.
    std::unique_ptr<QWidget> window = message ? message(end) : nullptr;
    // Covers both a missing factory and one that made no widget: with nothing to show, no one
    // could call the end function later.
    if (!window) {
        end();
        return;
    }
    // The message has no owning pointer from here on; the end function or the destructor of
    // AppWindow deletes it.
    failureMessage_ = window.release();
    failureMessage_->show();
    failureMessage_->raise();
    failureMessage_->activateWindow();
}

int AppWindow::run(Engine& engine, AppStartup startup)
{
    auto window = std::make_unique<AppWindow>(engine);
    // Needed because the unique_ptr is given to the engine below, while the start still works on
    // the window.
    AppWindow* raw = window.get();
    std::shared_ptr<ScreenCapture> front = raw->screenCapture_;
    // The application-side halves of the platform plug-ins. Only screen capture has work to do on
    // this platform: file dialogs, folders, links, known folders, package information and
    // preferences are reached through Qt in process. Every window captures through one X11
    // platform, so the grab's memory warmed at start serves the first capture window.
    registerAppPlugins({{"ScreenCapturePlugin", [raw, front, &engine] {
                             auto x11 = engine.runtime().shared<ScreenCaptureX11>("ScreenCaptureX11", [] {
                                 std::shared_ptr<X11Connection> connection = X11Connection::fromApplication();
                                 return connection ? std::make_shared<ScreenCaptureX11>(std::move(connection)) : nullptr;
                             });
                             if (!x11) {
                                 // The registration returns normally, so the window starts all the
                                 // same, only with no capture platform set.
                                 Logger("AppWindow").warning("Screen capture needs an X11 session");
                                 return;
                             }
                             front->setPlatform(x11);
                             // A weak pointer, so the warm-up function does not keep the platform
                             // alive; once the platform has gone, the call does nothing.
                             std::weak_ptr<ScreenCaptureX11> weak = x11;
                             raw->environment_->warmUpCapture = [weak] {
                                 if (std::shared_ptr<ScreenCaptureX11> platform = weak.lock())
                                     platform->warmUpInBackground();
                             };
                         }}});
    // The engine takes ownership before the start begins, so AppWindow::of can already find the
    // window while it is being built.
    engine.setApplication(std::move(window));
    startAppWindow(raw, std::move(startup));
    // The start is not awaited, so 0 does not mean that it succeeded; services that cannot be
    // built are reported through the engine.
    return 0;
}

// Gives null for a null engine, and also when the engine has no application or one of another
// type.
AppWindow* AppWindow::of(Engine* engine)
{
    return engine ? dynamic_cast<AppWindow*>(engine->application()) : nullptr;
}

} // namespace vandrel
