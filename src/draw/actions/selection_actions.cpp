#include "draw/actions/selection_actions.h"

#include <stdexcept>

namespace vandrel {

namespace {

void requireFirstInit(bool initialised, const char* action)
{
    if (initialised)
        throw std::logic_error(std::string(action) + ": the previous selection is already initialised");
}

} // namespace

DrawActionPtr SelectAllAction::init(IDrawableController& controller)
{
    prevSelectedDrawables_ = controller.selectedDrawables();
    return prevSelectedDrawables_.size() == controller.pageDrawables().size() ? nullptr : self();
}

DrawActionPtr SelectAllAction::perform(IDrawableController& controller)
{
    for (const DrawablePtr& node : controller.pageDrawables())
        node->setSelected(true);
    return self();
}

DrawActionPtr SelectAllAction::undo(IDrawableController& controller)
{
    restoreSelection(controller, prevSelectedDrawables_);
    return self();
}

DrawActionPtr SelectDrawablesAction::init(IDrawableController& controller)
{
    requireFirstInit(prevSelectedDrawables_.has_value(), "SelectDrawablesAction");
    std::erase_if(drawables_, [](const DrawablePtr& node) { return !node || !node->parent(); });
    prevSelectedDrawables_ = controller.selectedDrawables();
    for (const DrawablePtr& node : drawables_)
        if (!node->isSelected())
            return self();
    if (unselectOthers_)
        for (const DrawablePtr& node : *prevSelectedDrawables_)
            if (!containsDrawable(drawables_, node))
                return self();
    return nullptr;
}

DrawActionPtr SelectDrawablesAction::perform(IDrawableController& controller)
{
    for (const DrawablePtr& node : controller.pageDrawables()) {
        if (containsDrawable(drawables_, node))
            node->setSelected(true);
        else if (unselectOthers_)
            node->setSelected(false);
    }
    return self();
}

DrawActionPtr SelectDrawablesAction::undo(IDrawableController& controller)
{
    restoreSelection(controller, *prevSelectedDrawables_);
    return self();
}

DrawActionPtr UnselectAllAction::init(IDrawableController& controller)
{
    requireFirstInit(prevSelectedDrawables_.has_value(), "UnselectAllAction");
    prevSelectedDrawables_ = controller.selectedDrawables();
    return prevSelectedDrawables_->empty() ? nullptr : self();
}

DrawActionPtr UnselectAllAction::perform(IDrawableController&)
{
    for (const DrawablePtr& node : *prevSelectedDrawables_)
        node->setSelected(false);
    return self();
}

DrawActionPtr UnselectAllAction::undo(IDrawableController& controller)
{
    restoreSelection(controller, *prevSelectedDrawables_);
    return self();
}

DrawActionPtr SetFlagAction::init(IDrawableController&)
{
    return ((*drawable_).*getter_)() == value_ ? nullptr : self();
}

DrawActionPtr SetFlagAction::perform(IDrawableController&)
{
    ((*drawable_).*setter_)(value_);
    return self();
}

DrawActionPtr SetFlagAction::undo(IDrawableController&)
{
    ((*drawable_).*setter_)(!value_);
    return self();
}

} // namespace vandrel
