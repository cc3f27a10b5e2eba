#include "presentation/screens/editor/layers/layers_list_component_presenter.h"

#include "draw/drawables/draw_page.h"
#include "presentation/screens/editor/layers/layers_list_component.h"

namespace vandrel {

DrawController& LayersListComponentPresenter::controller() const
{
    return input->drawController();
}

void LayersListComponentPresenter::onPressed(const DrawablePtr& node, bool control)
{
    if (!control)
        controller().unselectAll();
    controller().selectDrawable(node);
}

void LayersListComponentPresenter::onItemReorderStart(const DrawablePtr& node)
{
    if (node->isSelected())
        return;
    controller().unselectAll();
    controller().selectDrawable(node);
}

void LayersListComponentPresenter::onItemReorder(const DrawablePtr& node, const DrawablePtr& parent, int index)
{
    DrawablePtr target = parent;
    if (!target) {
        const std::shared_ptr<DrawPage>& page = state->currentPage.peek();
        if (!page)
            return;
        target = page->content();
    }
    controller().moveDrawable({node}, target, static_cast<std::size_t>(std::max(0, index)));
}

void LayersListComponentPresenter::onRename(const DrawablePtr& node, const QString& name)
{
    controller().updateDrawable(node);
    node->setName(name);
}

void LayersListComponentPresenter::onDelete(const DrawablePtr& node)
{
    controller().removeDrawable(node);
}

void LayersListComponentPresenter::onVisiblePressed(const DrawablePtr& node)
{
    controller().setVisible(node, !node->visible());
}

void LayersListComponentPresenter::onLockPressed(const DrawablePtr& node)
{
    controller().setLocked(node, !node->locked());
}

} // namespace vandrel
