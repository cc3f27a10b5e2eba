#pragma once

#include "app/action_provider.h"
#include "app/data_di_provider.h"
#include "app/domain_di_module.h"
#include "app/flavor.h"
#include "app/service_provider.h"
#include "app/set_once.h"
#include "core/callback.h"
#include "core/di/singleton_registry.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {

// The window's configuration as every screen sees it. A screen looks it up from its context with
// get<IAppConfiguration>(context) (the application root provides it), then reads state from the
// repositories and changes it through actions:
//
//     IAppConfiguration& configuration = get<IAppConfiguration>(this);
//     configuration.repositoryProvider().app()->themeObs;           // observable state
//     configuration.actionProvider().tools().addColors()->call(...); // a use case
//
// The two providers exist once the configuration is initialised, which the root waits for before
// it builds any screen.
class IAppConfiguration {
public:
    virtual ~IAppConfiguration() = default;
    virtual AppFlavor flavor() const = 0;
    virtual bool isMainWindow() const = 0;
    virtual ServiceProvider& serviceProvider() const = 0;
    virtual RepositoryProvider& repositoryProvider() const = 0;
    virtual ActionProvider& actionProvider() const = 0;
};

// The objects of one window, built once at its start and kept for its life: flavour, services, and
// (from init on) the data, the repositories and the action provider.
class AppConfiguration : public IAppConfiguration, public LifeTracked,
                         public std::enable_shared_from_this<AppConfiguration> {
public:
    // Builds the services of the window (the window id comes from the first argument).
    static QCoro::Task<std::shared_ptr<AppConfiguration>> build(std::shared_ptr<const Flavor> flavor,
                                                                std::vector<std::string> arguments,
                                                                WindowPlatform platform,
                                                                std::shared_ptr<AppEnvironment> environment);

    AppConfiguration(std::shared_ptr<const Flavor> flavor, std::shared_ptr<ServiceProvider> services,
                     std::shared_ptr<AppEnvironment> environment);
    ~AppConfiguration() override;

    AppFlavor flavor() const override { return flavor_->kind(); }
    bool isMainWindow() const override { return isMainWindow_; }
    ServiceProvider& serviceProvider() const override { return *services_; }
    RepositoryProvider& repositoryProvider() const override { return repositoryProvider_.get(); }
    ActionProvider& actionProvider() const override { return actionProvider_.get(); }
    DataDiProvider& dataProvider() const { return dataProvider_.get(); }

    const Flavor& flavorObject() const { return *flavor_; }
    const std::shared_ptr<AppEnvironment>& environment() const { return environment_; }
    // The window's singletons (its one hot-key and font service).
    SingletonRegistry& singletons() { return singletons_; }
    // Where the database lives; the documents folder when empty. Set before init.
    void setDatabaseFolder(QString folder) { databaseFolder_ = std::move(folder); }

    // Opens the database, builds the repositories and the action provider, then runs the set-up
    // and waits for it; completes whether the set-up succeeded or not (its result is logged). A
    // database that cannot be opened fails it (DatabaseUnavailableExcept) before anything else is
    // built or run. Runs once; a second call throws.
    QCoro::Task<void> init();
    bool isInitialized() const { return actionProvider_.isSet(); }
    // The set-up's result, once it has run.
    const std::optional<Result<Unit>>& setupResult() const { return setupResult_; }

private:
    std::shared_ptr<const Flavor> flavor_;
    std::shared_ptr<ServiceProvider> services_;
    std::shared_ptr<AppEnvironment> environment_;
    bool isMainWindow_;
    QString databaseFolder_;
    SingletonRegistry singletons_;
    bool initStarted_ = false;
    SetOnce<DataDiProvider> dataProvider_{"The data provider"};
    SetOnce<RepositoryProvider> repositoryProvider_{"The repository provider"};
    SetOnce<ActionProvider> actionProvider_{"The action provider"};
    std::unique_ptr<DomainDiModule> domain_;
    std::optional<Result<Unit>> setupResult_;
};

} // namespace vandrel
