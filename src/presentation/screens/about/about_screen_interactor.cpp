/*
 * Passes the About screen's data requests on to the application repository and the licence
 * registry, keeping no data of its own.
 */
#include "presentation/screens/about/about_screen_interactor.h"

#include "app/app_configuration.h"
#include "presentation/common/license_registry.h"

namespace vandrel {

AboutScreenInteractor::AboutScreenInteractor(IAppConfiguration& configuration) : configuration_(configuration) {}

IObservable<std::optional<PackageInfo>>& AboutScreenInteractor::packageInfoObs()
{
    // The result refers into the repository, so it is valid only while that lives.
    return configuration_.repositoryProvider().app()->packageInfoObs;
}

ThreadReply<std::vector<LicenseEntry>> AboutScreenInteractor::licenses(const std::shared_ptr<ReplyChannel>& owner)
{
    return LicenseRegistry::load(owner);
}

} // namespace vandrel
