/*
 * Ties the layers module together and owns no layer data. The state is given the draw controller's
 * observable current page itself, not a page, so it follows the controller when the page changes.
 * The row tree is made only in the view's init, which hands it the presenter, so list() is null
 * until then.
 */
#include "presentation/screens/editor/layers/layers_list_component.h"

#include "presentation/screens/editor/layers/layers_list_view.h"

#include <QVBoxLayout>

namespace vandrel {

LayersListView* LayersListComponent::list() const
{
    // The cast holds because buildView makes this view type.
    auto* view = static_cast<LayersListComponentView*>(this->view());
    return view ? view->list() : nullptr;
}

std::unique_ptr<SviperViewBase> LayersListComponent::buildView()
{
    return std::make_unique<LayersListComponentView>();
}

std::shared_ptr<LayersListComponentInteractor> LayersListComponent::buildInteractor(QWidget*)
{
    return std::make_shared<LayersListComponentInteractor>();
}

std::shared_ptr<LayersListComponentState> LayersListComponent::buildState(LayersListComponentInteractor*)
{
    return std::make_shared<LayersListComponentState>(controller_.drawableController().currentPage());
}

LayersListComponentView::~LayersListComponentView()
{
    // The rows go while the presenter they report to is still there.
    delete list_;
}

void LayersListComponentView::init()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_ = new LayersListView(presenter(), this);
    layout->addWidget(list_);
}

} // namespace vandrel
