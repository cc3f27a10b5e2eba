#pragma once

#include "app/app_window.h"
#include "core/async/run_unawaited.h"
#include "data/database_server.h"
#include "host/host_entry.h"
#include "platform/multi_window_plugin.h"
#include "platform/multi_window_registry.h"
#include "resources/asset_bundle.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QDir>

namespace vandrel::test {

// The real start-up of windows in process (offscreen): the host's windows and plug-ins and the
// application entry, with the root view a test gives (by default one that initialises the
// configuration, as the application root does), and the compiled-in assets.
class AppWindowFixture : public ::testing::Test {
protected:
    using RootView = std::function<std::unique_ptr<QWidget>(std::shared_ptr<AppConfiguration>)>;

    void SetUp() override
    {
        // The assets the set-up installs (the tray icon) are the application's compiled-in resources.
        ASSERT_TRUE(loadAppAssets());
    }

    // Opens the main window; its engine starts with the root view.
    void start(RootView rootView = {})
    {
        if (!rootView) {
            rootView = [](std::shared_ptr<AppConfiguration> configuration) {
                runUnawaited(configuration->init(), "init");
                return std::make_unique<QWidget>();
            };
        }
        context = std::make_unique<HostContext>(programFolder, false);
        EngineRuntime& runtime = context->runtime;
        AppStartup startup;
        startup.rootView = std::move(rootView);
        runtime.setEntryResolver([startup](const EngineProject&) -> EngineEntry {
            return [startup](Engine& engine) { return AppWindow::run(engine, startup); };
        });
        runtime.windows().setWindowCreatedCallback([this](int id, std::vector<std::string> arguments) {
            return std::shared_ptr<IPluginWindow>(createSecondaryWindow(*context, id, std::move(arguments)));
        });
        main = std::make_unique<EngineHostWindow>(runtime, 0, buildEngineProject(programFolder, {}));
        ASSERT_TRUE(main->openWindow("vandrel", {10, 10}, {1280, 720}));
    }

    void TearDown() override
    {
        main.reset();
        context.reset();
        settle();
        DatabaseServer::drainAll();
    }

    AppWindow* app(int id = 0) const
    {
        if (!context)
            return nullptr;
        if (id == 0)
            return main ? AppWindow::of(main->engine()) : nullptr;
        MultiWindowPlugin* plugin = context->runtime.windows().plugin(id);
        return plugin ? AppWindow::of(&plugin->engine()) : nullptr;
    }

    // The window's configuration once its set-up has run; none when that does not happen in time.
    AppConfiguration* initialised(int id = 0)
    {
        AppConfiguration* found = nullptr;
        waitFor([&] {
            AppWindow* window = app(id);
            found = window && window->configuration() ? window->configuration().get() : nullptr;
            return found && found->setupResult().has_value();
        }, 15000);
        return found && found->setupResult().has_value() ? found : nullptr;
    }

    // Opens a capture window from the main window; true once it exists.
    bool openCaptureWindow()
    {
        auto opened = runTask(app()->configuration()->serviceProvider().windowService()->openWindow(), 15000);
        return opened.done && !opened.failed();
    }

    QString programFolder = tempFolder();
    std::unique_ptr<HostContext> context;
    std::unique_ptr<EngineHostWindow> main;
};

} // namespace vandrel::test
