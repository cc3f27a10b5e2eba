/*
 * Hands out the access objects of one window, all built on the same shared Database, through
 * builders that call their factory when an object is requested.
 */
#pragma once

#include "core/di/di_provider_builder.h"
#include "data/database.h"
#include "data/screenshot_dao.h"
#include "data/settings_dao.h"

#include <memory>

namespace vandrel {

// The access objects of one window's database, each made on first request and then kept.
class DatabaseProvider {
public:
    // The factories capture this and read database_ only when called, so the provider must stay at
    // its address while they can run.
    explicit DatabaseProvider(std::shared_ptr<Database> database)
        : database_(std::move(database)),
          app_([this] { return std::make_shared<SettingsDAO>(database_); }),
          screenshot_([this] { return std::make_shared<ScreenshotDAO>(database_); })
    {
    }
    // A copied factory would still point at the first provider; deleting the copy also leaves the
    // class without a move.
    DatabaseProvider(const DatabaseProvider&) = delete;
    DatabaseProvider& operator=(const DatabaseProvider&) = delete;

    std::shared_ptr<SettingsDAO> app() { return app_.get(); }
    std::shared_ptr<ScreenshotDAO> screenshot() { return screenshot_.get(); }
    const std::shared_ptr<Database>& database() const { return database_; }

private:
    std::shared_ptr<Database> database_;
    DiProviderBuilder<SettingsDAO> app_;
    DiProviderBuilder<ScreenshotDAO> screenshot_;
};

} // namespace vandrel
