#pragma once

#include "core/modules/sviper_widget.h"
#include "draw/controller/draw_controller.h"
#include "presentation/screens/editor/layers/layers_list_component_presenter.h"

namespace vandrel {

class LayersListView;

// The layers of the editor's current page as a component the layers panel hosts: the module over
// the editor's draw controller, its state (the page shown) and its presenter (every change an
// undoable step of the drawing). The controller outlives the component.
//
//     auto* layers = new LayersListComponent(controller, panel);
class LayersListComponent : public SviperWidget<LayersListComponentPresenter> {
public:
    explicit LayersListComponent(DrawController& controller, QWidget* parent = nullptr)
        : SviperWidget(parent), controller_(controller)
    {
    }

    DrawController& drawController() const { return controller_; }
    // The tree of rows, none before the component is attached.
    LayersListView* list() const;

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<LayersListComponentInteractor> buildInteractor(QWidget* context) override;
    std::shared_ptr<LayersListComponentState> buildState(LayersListComponentInteractor* interactor) override;
    LayersListComponent* moduleInput() override { return this; }

private:
    DrawController& controller_;
};

// The component's view: the tree of rows filling it.
class LayersListComponentView : public SviperView<LayersListComponentPresenter> {
public:
    ~LayersListComponentView() override;

    LayersListView* list() const { return list_; }

protected:
    void init() override;

private:
    LayersListView* list_ = nullptr;
};

} // namespace vandrel
