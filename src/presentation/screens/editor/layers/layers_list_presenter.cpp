/*
 * Turns layer list gestures into calls on a draw controller it holds itself, reading the current
 * page from that controller when a drop names no parent. A rename stores the name exactly as
 * given, line breaks included.
 */
#include "presentation/screens/editor/layers/layers_list_presenter.h"

#include "draw/drawables/draw_page.h"

namespace vandrel {

void LayersListPresenter::onPressed(const DrawablePtr& node, bool control)
{
    if (!control)
        controller_.unselectAll();
    controller_.selectDrawable(node);
}

void LayersListPresenter::onItemReorderStart(const DrawablePtr& node)
{
    // Dragging an already selected node leaves the rest of the selection as it is.
    if (node->isSelected())
        return;
    controller_.unselectAll();
    controller_.selectDrawable(node);
}

void LayersListPresenter::onItemReorder(const DrawablePtr& node, const DrawablePtr& parent, int index)
{
    DrawablePtr target = parent;
    if (!target) {
        const auto& page = controller_.drawableController().currentPage().peek();
        if (!page)
            return;
        target = page->content();
    }
    // The clamp comes before the cast, which would turn -1 into a huge index.
    controller_.moveDrawable({node}, target, static_cast<std::size_t>(std::max(0, index)));
}

void LayersListPresenter::onRename(const DrawablePtr& node, const QString& name)
{
    // This call must precede setName, so that the controller meets the node with its old name.
    controller_.updateDrawable(node);
    node->setName(name);
}

void LayersListPresenter::onDelete(const DrawablePtr& node)
{
    controller_.removeDrawable(node);
}

void LayersListPresenter::onVisiblePressed(const DrawablePtr& node)
{
    controller_.setVisible(node, !node->visible());
}

void LayersListPresenter::onLockPressed(const DrawablePtr& node)
{
    controller_.setLocked(node, !node->locked());
}

} // namespace vandrel
