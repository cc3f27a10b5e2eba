#pragma once

#include "app/action_provider.h"
#include "app/data_di_provider.h"
#include "core/di/singleton_registry.h"

#include <memory>

namespace vandrel {

// Builds the window's action provider from its data and services: the path, capture, tray and
// window services are asked for once and kept; the repositories are handed on as lazy builders.
class DomainDiModule {
public:
    DomainDiModule(std::shared_ptr<DataDiProvider> data, std::shared_ptr<ServiceProvider> services,
                   SingletonRegistry& singletons, std::shared_ptr<AppEnvironment> environment);

    const std::shared_ptr<ActionProvider>& actionProvider() const { return actionProvider_; }

    // The window's one hot-key service and one font service: the ones already in the registry (tests
    // put fakes there), else the real ones.
    static std::shared_ptr<IAppHotKeyService> hotKeyService(SingletonRegistry& singletons);
    static std::shared_ptr<IFontService> fontService(SingletonRegistry& singletons);

private:
    std::shared_ptr<DataDiProvider> data_;
    std::shared_ptr<ServiceProvider> services_;
    std::shared_ptr<IScreenCaptureService> screenCaptureService_;
    std::shared_ptr<IWindowService> windowService_;
    std::shared_ptr<ITrayService> trayService_;
    std::shared_ptr<IPathService> pathService_;
    std::shared_ptr<ActionProvider> actionProvider_;
};

} // namespace vandrel
