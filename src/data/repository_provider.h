/*
 * Connects a window's repositories to its database provider. A getter asks its builder, whose
 * lambda fetches the DatabaseProvider, takes a data access object from it and wraps that in a
 * repository. The app, window and tools repositories are built on app(), the screenshot repository
 * on screenshot(), while database() passes straight through to the provider.
 */
#pragma once

#include "core/di/di_provider_builder.h"
#include "data/app_repository.h"
#include "data/database_provider.h"
#include "data/screenshot_repository.h"
#include "data/tools_repository.h"
#include "data/window_repository.h"

#include <memory>

namespace vandrel {

// The four repositories of one window, each made on first request and then kept; the three
// settings repositories share the window's one settings access object.
class RepositoryProvider {
public:
    explicit RepositoryProvider(std::shared_ptr<DiProviderBuilder<DatabaseProvider>> databaseProvider)
        : databaseProvider_(std::move(databaseProvider)),
          app_([this] { return std::make_shared<AppRepository>(databaseProvider_->get()->app()); }),
          screenshot_([this] { return std::make_shared<ScreenshotRepository>(databaseProvider_->get()->screenshot()); }),
          window_([this] { return std::make_shared<WindowRepository>(databaseProvider_->get()->app()); }),
          tools_([this] { return std::make_shared<ToolsRepository>(databaseProvider_->get()->app()); })
    {
    }
    // The builders' lambdas hold this object's address, so a copy's builders would go on reading
    // the first object's provider. Deleting the copy also leaves no implicit move.
    RepositoryProvider(const RepositoryProvider&) = delete;
    RepositoryProvider& operator=(const RepositoryProvider&) = delete;

    std::shared_ptr<AppRepository> app() { return app_.get(); }
    std::shared_ptr<ScreenshotRepository> screenshot() { return screenshot_.get(); }
    std::shared_ptr<WindowRepository> window() { return window_.get(); }
    std::shared_ptr<ToolsRepository> tools() { return tools_.get(); }
    std::shared_ptr<Database> database() { return databaseProvider_->get()->database(); }

private:
    // Declared before the builders, so it is destroyed after them: their lambdas reach it through
    // `this`.
    std::shared_ptr<DiProviderBuilder<DatabaseProvider>> databaseProvider_;
    DiProviderBuilder<AppRepository> app_;
    DiProviderBuilder<ScreenshotRepository> screenshot_;
    DiProviderBuilder<WindowRepository> window_;
    DiProviderBuilder<ToolsRepository> tools_;
};

} // namespace vandrel
