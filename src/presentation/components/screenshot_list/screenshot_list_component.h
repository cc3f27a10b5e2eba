#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/components/screenshot_list/screenshot_list_component_presenter.h"

#include <functional>

namespace vandrel {

// The screenshot history: every record of the library by day, newest first, as tiles to select,
// delete, duplicate, reveal in the file manager, drag out to other programs and open (a double
// press hands the record to `onOpen`). The editor's history panel hosts it.
class ScreenshotListComponent : public SviperWidget<ScreenshotListComponentPresenter> {
public:
    explicit ScreenshotListComponent(std::function<void(const ScreenshotItemPtr&)> onOpen, QWidget* parent = nullptr);

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<IScreenshotListComponentInteractor> buildInteractor(QWidget* context) override;
    std::shared_ptr<ScreenshotListComponentState> buildState(IScreenshotListComponentInteractor* interactor) override;
    ScreenshotListComponentInput moduleInput() override { return {onOpen_}; }
    std::shared_ptr<IScreenshotListComponentRouter> buildRouter(QWidget* context) override;

private:
    std::function<void(const ScreenshotItemPtr&)> onOpen_;
};

} // namespace vandrel
