/*
 * Changes which drawables of a page are selected, or one boolean of a drawable, as undoable steps.
 * The selection steps record the earlier selection in init, which answers null when nothing would
 * change. Their perform then sets the selected flags, and undo clears the page and selects the
 * recorded drawables again. Init has to come first, because perform and undo read what it
 * recorded.
 */
#include "draw/actions/selection_actions.h"

#include <algorithm>
#include <stdexcept>

namespace vandrel {

namespace {

void requireFirstInit(bool initialised, const char* action)
{
    // A second init would overwrite the recorded selection with a later one, and undo would then
    // go back to the wrong state.
    if (initialised)
        throw std::logic_error(std::string(action) + ": the previous selection is already initialised");
}

} // namespace

DrawActionPtr SelectAllAction::init(IDrawableController& controller)
{
    prevSelectedDrawables_ = controller.selectedDrawables();
    // Comparing counts is enough, since the selected drawables are among the page's. An empty page
    // gives 0 == 0 and is refused.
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
    // Runs before the loops below, which dereference every entry.
    std::erase_if(drawables_, [](const DrawablePtr& node) { return !node || !node->parent(); });
    prevSelectedDrawables_ = controller.selectedDrawables();
    for (const DrawablePtr& node : drawables_)
        if (!node->isSelected())
            return self();
    if (unselectOthers_) {
        const DrawableSet chosen = drawableSetOf(drawables_);
        // With A chosen and A and B selected before, B has to be cleared, so there is work to do;
        // with only A selected before, there is none.
        for (const DrawablePtr& node : *prevSelectedDrawables_)
            if (chosen.count(node.get()) == 0)
                return self();
    }
    return nullptr;
}

DrawActionPtr SelectDrawablesAction::perform(IDrawableController& controller)
{
    // The last move alone can't rebuild a merged step. If A was selected and two adding moves
    // brought B, then C, replaying the last gives A and C; the recorded result is C, A, B.
    if (merged_ && isRedoing()) {
        restoreSelection(controller, selectedAfter_);
        return self();
    }
    // A rubber band over a large drawing selects thousands: membership by set, not by search.
    const DrawableSet chosen = drawableSetOf(drawables_);
    for (const DrawablePtr& node : controller.pageDrawables()) {
        if (chosen.count(node.get()) != 0)
            node->setSelected(true);
        else if (unselectOthers_)
            node->setSelected(false);
    }
    if (!isRedoing()) {
        selectedAfter_ = drawables_;
        if (!unselectOthers_)
            for (const DrawablePtr& node : *prevSelectedDrawables_)
                if (chosen.count(node.get()) == 0)
                    selectedAfter_.push_back(node);
    }
    return self();
}

DrawActionPtr SelectDrawablesAction::undo(IDrawableController& controller)
{
    restoreSelection(controller, *prevSelectedDrawables_);
    return self();
}

bool SelectDrawablesAction::mergeWith(const DrawAction& next)
{
    const auto* select = dynamic_cast<const SelectDrawablesAction*>(&next);
    if (!select)
        return false;
    // The step keeps the selection from before its first move and takes the latest one.
    drawables_ = select->drawables_;
    unselectOthers_ = select->unselectOthers_;
    // Filled by the other action's perform, so that must have run before the merge.
    selectedAfter_ = select->selectedAfter_;
    merged_ = true;
    return true;
}

bool SelectDrawablesAction::isNoOp() const
{
    const DrawableList& before = *prevSelectedDrawables_;
    if (before.size() != selectedAfter_.size())
        return false;
    const DrawableSet after = drawableSetOf(selectedAfter_);
    // Order doesn't matter: A, B against B, A counts as unchanged.
    return std::all_of(before.begin(), before.end(), [&](const DrawablePtr& node) { return after.count(node.get()) != 0; });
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

// The opposite value is the former one, because init refuses when the flag already equals value_.
DrawActionPtr SetFlagAction::undo(IDrawableController&)
{
    ((*drawable_).*setter_)(!value_);
    return self();
}

} // namespace vandrel
