#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/components/header_bar/header_bar_component_presenter.h"

namespace vandrel {

// The application's strip in the main window's title bar: the program's name, the light/dark
// switch and the settings button. The editor hands it to the window scaffold.
class HeaderBarComponent : public SviperWidget<HeaderBarComponentPresenter> {
public:
    explicit HeaderBarComponent(QWidget* parent = nullptr) : SviperWidget(parent) {}

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<IHeaderBarComponentInteractor> buildInteractor(QWidget* context) override;
    HeaderBarComponent* moduleInput() override { return this; }
    std::shared_ptr<IHeaderBarComponentRouter> buildRouter(QWidget* context) override;
};

} // namespace vandrel
