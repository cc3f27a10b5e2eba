/*
 * Gathers what the window's actions need into one dependency set and hands it to a new
 * ActionProvider. Hot keys and fonts come through the singleton registry. Services that already
 * exist become builders returning that same object, while repositories become builders that look
 * theirs up when called.
 */
#include "app/domain_di_module.h"

#include "app/services/font_service.h"
#include "app/services/hot_key_service.h"

namespace vandrel {

namespace {

// Turns an existing object into a builder function. The lambda owns a reference, so each call
// returns the same instance, which lives at least as long as the function.
template <class T>
DiBuilderFunction<T> keep(std::shared_ptr<T> object)
{
    return [object] { return object; };
}

} // namespace

std::shared_ptr<IAppHotKeyService> DomainDiModule::hotKeyService(SingletonRegistry& singletons)
{
    return DiProviderSingletonBuilder<IAppHotKeyService>(singletons, [] {
               return std::make_shared<HotKeyService>(makeGlobalHotKeys());
           }).get();
}

std::shared_ptr<IFontService> DomainDiModule::fontService(SingletonRegistry& singletons)
{
    return DiProviderSingletonBuilder<IFontService>(singletons, [] { return std::make_shared<FontService>(); }).get();
}

// The initialisers read data_ and not the parameter, which is empty after the move; this works
// because data_ is declared before the services taken from it.
DomainDiModule::DomainDiModule(std::shared_ptr<DataDiProvider> data, std::shared_ptr<ServiceProvider> services,
                               SingletonRegistry& singletons, std::shared_ptr<AppEnvironment> environment)
    : data_(std::move(data)), services_(std::move(services)),
      screenCaptureService_(data_->screenCaptureService()), windowService_(data_->windowService()),
      trayService_(data_->trayService()), pathService_(data_->pathService())
{
    // A local copy for the lambdas to capture. Using data_ in them would capture `this` and tie
    // the builders to this module's lifetime, whereas the copy keeps the data provider alive by
    // itself.
    std::shared_ptr<DataDiProvider> provider = data_;
    ActionProvider::Dependencies d;
    d.hotKeys = hotKeyService(singletons);
    d.fonts = fontService(singletons);
    d.packageInfo = services_->packageInfoService();
    d.updater = services_->updaterService();
    d.screenshotRepository = [provider] { return provider->screenshotRepository(); };
    d.screenCaptureService = keep(screenCaptureService_);
    d.windowService = keep(windowService_);
    d.appRepository = [provider] { return provider->appRepository(); };
    d.repositoryProvider = [provider] { return provider->repositoryProvider(); };
    d.trayService = keep(trayService_);
    d.pathService = keep(pathService_);
    d.windowRepository = [provider] { return provider->windowRepository(); };
    d.toolsRepository = [provider] { return provider->toolsRepository(); };
    d.screenCapture = keep(services_->screenCapture());
    d.fileDialogs = keep(services_->fileDialogService());
    d.environment = std::move(environment);
    actionProvider_ = std::make_shared<ActionProvider>(std::move(d));
}

} // namespace vandrel
