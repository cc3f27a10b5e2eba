/*
 * Builds the objects of a window in two stages. build makes the services and the configuration
 * around them; init then opens the database, lays the repositories and actions over it and runs
 * the set-up action. After each wait init checks its life token and returns before touching a
 * member if the configuration has gone.
 */
#include "app/app_configuration.h"

#include "app/domain_di_module.h"
#include "core/logger.h"

namespace vandrel {

QCoro::Task<std::shared_ptr<AppConfiguration>> AppConfiguration::build(std::shared_ptr<const Flavor> flavor,
                                                                       std::vector<std::string> arguments,
                                                                       WindowPlatform platform,
                                                                       std::shared_ptr<AppEnvironment> environment)
{
    // The flavour is not moved here, as the configuration still needs it after the wait.
    QCoro::Task<std::shared_ptr<ServiceProvider>> building =
        ServiceProvider::build(flavor, std::move(arguments), std::move(platform));
    std::shared_ptr<ServiceProvider> services = co_await building;
    co_return std::make_shared<AppConfiguration>(std::move(flavor), std::move(services), std::move(environment));
}

// A null environment is replaced by an empty one. The main-window flag is read through the member
// services_, because the parameter has been moved from by then; services_ must therefore stay
// declared before isMainWindow_.
AppConfiguration::AppConfiguration(std::shared_ptr<const Flavor> flavor, std::shared_ptr<ServiceProvider> services,
                                   std::shared_ptr<AppEnvironment> environment)
    : flavor_(std::move(flavor)), services_(std::move(services)),
      environment_(environment ? std::move(environment) : std::make_shared<AppEnvironment>()),
      isMainWindow_(services_->windowService()->isMainWindow())
{
}

AppConfiguration::~AppConfiguration()
{
    // The actions (and the set-up's listeners on the services) go before the services and data.
    domain_.reset();
}

QCoro::Task<void> AppConfiguration::init()
{
    if (initStarted_)
        throw std::logic_error("The configuration is initialised once");
    // Raised before the first wait, so a second call throws even while the first is still running.
    initStarted_ = true;

    std::weak_ptr<const void> alive = lifeToken();
    auto data = std::make_shared<DataDiModule>(databaseFolder_);
    // Nothing of the window is built on a history that cannot be opened: init fails with the
    // reason, for the root to tell.
    ThreadReply<void> opened = data->database()->ready();
    co_await opened;
    if (alive.expired())
        co_return;
    dataProvider_.set(std::make_shared<DataDiProvider>(data, services_));
    std::shared_ptr<RepositoryProvider> repositories = data->repositoryProvider();
    domain_ = std::make_unique<DomainDiModule>(dataProvider_.shared(), services_, singletons_, environment_);
    repositoryProvider_.set(repositories);
    // From here isInitialized answers true, although the set-up has not run yet: the set-up action
    // is itself reached through this provider.
    actionProvider_.set(domain_->actionProvider());

    // The group makes a new action for each request, so this local keeps the action alive until
    // its result is there.
    std::shared_ptr<SetupAction> setup = actionProvider_.get().app().setup();
    ResultFuture<Unit> running = setup->call();
    const Result<Unit> result = co_await running;
    if (alive.expired())
        co_return;
    if (result.isError())
        Logger("AppConfiguration").warning("The window's set-up failed: " + result.errorCase().except().toString());
    setupResult_ = result;
}

} // namespace vandrel
