/*
 * Holds one window's data side through shared pointers and presents it, together with the
 * services, as what the domain draws from. DataDiModule builds a chain in which each link needs
 * the one before: database, access objects, repositories. DataDiProvider caches nothing itself: it
 * forwards repository requests to the module and service requests to the service provider.
 */
#pragma once

#include "app/service_provider.h"
#include "core/di/di_provider_builder.h"
#include "data/database.h"
#include "data/database_provider.h"
#include "data/repository_provider.h"

#include <QString>

#include <memory>

namespace vandrel {

// The window's data: the open database, the access objects over it and the repositories.
class DataDiModule {
public:
    // Opens (or creates and migrates) `app.sqlite` in the folder; the documents folder when empty.
    explicit DataDiModule(const QString& databaseFolder = {});

    const std::shared_ptr<Database>& database() const { return database_; }
    const std::shared_ptr<DiProviderBuilder<DatabaseProvider>>& databaseProvider() const { return databaseProvider_; }
    const std::shared_ptr<RepositoryProvider>& repositoryProvider() const { return repositoryProvider_; }

private:
    // Members are initialised in declaration order, so the database has to stay above the two
    // members built from it. The builder's function holds its own reference to it as well.
    std::shared_ptr<Database> database_;
    std::shared_ptr<DiProviderBuilder<DatabaseProvider>> databaseProvider_;
    std::shared_ptr<RepositoryProvider> repositoryProvider_;
};

// What the domain is built from: the data module's repositories and the services.
class DataDiProvider {
public:
    DataDiProvider(std::shared_ptr<DataDiModule> data, std::shared_ptr<ServiceProvider> services)
        : data_(std::move(data)), services_(std::move(services))
    {
    }

    // This and the screen-capture service are requested from a make function on each call, while
    // the tray and window services are the stored ones; a caller that needs one lasting instance
    // keeps what it gets.
    std::shared_ptr<IPathService> pathService() const { return services_->makePathService(); }
    std::shared_ptr<IScreenCaptureService> screenCaptureService() const { return services_->makeScreenCaptureService(); }
    std::shared_ptr<ITrayService> trayService() const { return services_->trayService(); }
    std::shared_ptr<IWindowService> windowService() const { return services_->windowService(); }

    const std::shared_ptr<RepositoryProvider>& repositoryProvider() const { return data_->repositoryProvider(); }
    std::shared_ptr<AppRepository> appRepository() const { return data_->repositoryProvider()->app(); }
    std::shared_ptr<ScreenshotRepository> screenshotRepository() const { return data_->repositoryProvider()->screenshot(); }
    std::shared_ptr<WindowRepository> windowRepository() const { return data_->repositoryProvider()->window(); }
    std::shared_ptr<ToolsRepository> toolsRepository() const { return data_->repositoryProvider()->tools(); }

    const std::shared_ptr<DataDiModule>& module() const { return data_; }

private:
    std::shared_ptr<DataDiModule> data_;
    std::shared_ptr<ServiceProvider> services_;
};

} // namespace vandrel
