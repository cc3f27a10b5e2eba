#pragma once

#include "data/app_repository.h"
#include "data/database_provider.h"
#include "data/screenshot_repository.h"
#include "data/tools_repository.h"
#include "data/window_repository.h"

#include <functional>
#include <memory>

namespace vandrel {

// The four repositories of one window, each made on first request and then kept; the three
// settings repositories share the window's one settings access object.
class RepositoryProvider {
public:
    explicit RepositoryProvider(std::function<DatabaseProvider&()> databaseProvider)
        : databaseProvider_(std::move(databaseProvider))
    {
    }

    AppRepository& app() { return lazy(app_, [this] { return std::make_unique<AppRepository>(databaseProvider_().app()); }); }
    ScreenshotRepository& screenshot()
    {
        return lazy(screenshot_, [this] { return std::make_unique<ScreenshotRepository>(databaseProvider_().screenshot()); });
    }
    WindowRepository& window()
    {
        return lazy(window_, [this] { return std::make_unique<WindowRepository>(databaseProvider_().app()); });
    }
    ToolsRepository& tools()
    {
        return lazy(tools_, [this] { return std::make_unique<ToolsRepository>(databaseProvider_().app()); });
    }

private:
    template <class T, class F>
    static T& lazy(std::unique_ptr<T>& slot, F make)
    {
        if (!slot)
            slot = make();
        return *slot;
    }

    std::function<DatabaseProvider&()> databaseProvider_;
    std::unique_ptr<AppRepository> app_;
    std::unique_ptr<ScreenshotRepository> screenshot_;
    std::unique_ptr<WindowRepository> window_;
    std::unique_ptr<ToolsRepository> tools_;
};

} // namespace vandrel
