/*
 * Assembles the history module from its parts. The interactor and router are made from what the
 * widget's context provides, and the state from the interactor, which must therefore exist first.
 */
#include "presentation/components/screenshot_list/screenshot_list_component.h"

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "presentation/components/screenshot_list/screenshot_list_component_view.h"

namespace vandrel {

// The callback is kept in the component because moduleInput() passes it on to the module later.
ScreenshotListComponent::ScreenshotListComponent(std::function<void(const ScreenshotItemPtr&)> onOpen, QWidget* parent)
    : SviperWidget(parent), onOpen_(std::move(onOpen))
{
}

std::unique_ptr<SviperViewBase> ScreenshotListComponent::buildView()
{
    return std::make_unique<ScreenshotListComponentView>();
}

std::shared_ptr<IScreenshotListComponentInteractor> ScreenshotListComponent::buildInteractor(QWidget* context)
{
    return std::make_shared<ScreenshotListComponentInteractor>(get<IAppConfiguration>(context));
}

std::shared_ptr<ScreenshotListComponentState>
ScreenshotListComponent::buildState(IScreenshotListComponentInteractor* interactor)
{
    // The state starts from the list the interactor supplies, so both work from the same source of
    // records.
    return std::make_shared<ScreenshotListComponentState>(interactor->screenshotList());
}

std::shared_ptr<IScreenshotListComponentRouter> ScreenshotListComponent::buildRouter(QWidget* context)
{
    return std::make_shared<ScreenshotListComponentRouter>(AppRouter::of(context));
}

} // namespace vandrel
