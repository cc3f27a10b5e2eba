#pragma once

#include "data/database.h"
#include "data/screenshot_dao.h"
#include "data/settings_dao.h"

#include <memory>

namespace vandrel {

// The access objects of one window's database, each made on first request and then kept.
class DatabaseProvider {
public:
    explicit DatabaseProvider(std::shared_ptr<Database> database) : database_(std::move(database)) {}

    const std::shared_ptr<SettingsDAO>& app()
    {
        if (!app_)
            app_ = std::make_shared<SettingsDAO>(database_);
        return app_;
    }

    const std::shared_ptr<ScreenshotDAO>& screenshot()
    {
        if (!screenshot_)
            screenshot_ = std::make_shared<ScreenshotDAO>(database_);
        return screenshot_;
    }

    const std::shared_ptr<Database>& database() const { return database_; }

private:
    std::shared_ptr<Database> database_;
    std::shared_ptr<SettingsDAO> app_;
    std::shared_ptr<ScreenshotDAO> screenshot_;
};

} // namespace vandrel
