#pragma once

#include "core/di/di_provider_builder.h"
#include "data/window_repository.h"
#include "domain/window/window_actions.h"

#include <memory>

namespace vandrel {

// The window use cases of one window (the group the action provider hands out as `window`); every
// getter makes a new action over the window's service.
class WindowActions {
public:
    WindowActions(DiBuilderFunction<IWindowService> window, DiBuilderFunction<WindowRepository> windowRepository)
        : window_(std::move(window)), windowRepository_(std::move(windowRepository))
    {
    }

    std::shared_ptr<WindowMinimizeAction> minimize() const { return make<WindowMinimizeAction>(); }
    std::shared_ptr<WindowMaximizeAction> maximize() const { return make<WindowMaximizeAction>(); }
    std::shared_ptr<WindowUnmaximizeAction> unmaximize() const { return make<WindowUnmaximizeAction>(); }
    std::shared_ptr<WindowHideAction> hide() const { return make<WindowHideAction>(); }
    std::shared_ptr<WindowDragStartAction> dragStart() const { return make<WindowDragStartAction>(); }
    std::shared_ptr<WindowResizeStartAction> resizeStart() const { return make<WindowResizeStartAction>(); }
    std::shared_ptr<WindowFocusAction> focus() const { return make<WindowFocusAction>(); }
    std::shared_ptr<WindowCreateAction> create() const { return make<WindowCreateAction>(); }
    std::shared_ptr<WindowCloseAction> close() const { return make<WindowCloseAction>(); }
    std::shared_ptr<WindowInvokeAction> invoke() const { return make<WindowInvokeAction>(); }
    std::shared_ptr<WindowContentMinimumSizeAction> contentMinimumSize() const
    {
        return make<WindowContentMinimumSizeAction>();
    }

private:
    // The action keeps the service alive for as long as it lives.
    template <class A>
    std::shared_ptr<A> make() const
    {
        return std::make_shared<A>(window_());
    }

    DiBuilderFunction<IWindowService> window_;
    DiBuilderFunction<WindowRepository> windowRepository_;
};

} // namespace vandrel
