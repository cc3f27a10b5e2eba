#include "draw/actions/tree_actions.h"

#include <algorithm>
#include <stdexcept>

namespace vandrel {

namespace {

// The drawable's parent as a shared pointer (parents are held by their own parents or pages).
DrawablePtr parentOf(const Drawable& node)
{
    Drawable* p = node.parent();
    return p ? p->shared_from_this() : nullptr;
}

std::size_t indexIn(const Drawable& parent, const DrawablePtr& node)
{
    const int at = parent.children().indexOf(node);
    return at < 0 ? 0 : static_cast<std::size_t>(at);
}

} // namespace

// --- AddDrawableAction ---------------------------------------------------------------------------

DrawActionPtr AddDrawableAction::init(IDrawableController& controller)
{
    if (drawables_.empty() || !parent_)
        return nullptr;
    for (const DrawablePtr& node : drawables_)
        if (!node || node->containsInSubtree(parent_.get()))
            return nullptr;
    prevSelectedDrawables_ = controller.selectedDrawables();
    return self();
}

DrawActionPtr AddDrawableAction::perform(IDrawableController& controller)
{
    parent_->addChildren(drawables_);
    restoreSelection(controller, drawables_);
    return self();
}

DrawActionPtr AddDrawableAction::undo(IDrawableController& controller)
{
    for (const DrawablePtr& node : drawables_)
        parent_->removeChild(node);
    restoreSelection(controller, prevSelectedDrawables_);
    return self();
}

// --- RemoveDrawableAction ------------------------------------------------------------------------

DrawActionPtr RemoveDrawableAction::init(IDrawableController&)
{
    if (items_)
        throw std::logic_error("RemoveDrawableAction: the removal records are already initialised");
    std::vector<Item> items;
    for (const DrawablePtr& node : drawables_) {
        if (!node)
            continue;
        if (DrawablePtr parent = parentOf(*node))
            items.push_back({node, parent, indexIn(*parent, node)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.index < b.index; });
    if (items.empty())
        return nullptr;
    items_ = std::move(items);
    return self();
}

DrawActionPtr RemoveDrawableAction::perform(IDrawableController&)
{
    for (const Item& item : *items_)
        item.parent->removeChild(item.drawable);
    return self();
}

DrawActionPtr RemoveDrawableAction::undo(IDrawableController&)
{
    for (const Item& item : *items_)
        item.parent->addChildrenAt({item.drawable}, item.index);
    return self();
}

// --- MoveDrawableAction --------------------------------------------------------------------------

MoveDrawableAction::MoveDrawableAction(DrawableList drawables, DrawablePtr parent, std::size_t index)
    : drawables_(std::move(drawables)), parent_(std::move(parent)), index_(index)
{
    for (const DrawablePtr& node : drawables_) {
        DrawablePtr old = node ? parentOf(*node) : nullptr;
        if (!old)
            throw std::invalid_argument("MoveDrawableAction: a drawable without a parent cannot be moved");
        oldPlaces_.push_back({node, old, indexIn(*old, node)});
    }
    std::stable_sort(oldPlaces_.begin(), oldPlaces_.end(),
                     [](const Place& a, const Place& b) { return a.index < b.index; });
}

DrawActionPtr MoveDrawableAction::init(IDrawableController&)
{
    if (drawables_.empty() || !parent_)
        return nullptr;
    for (const DrawablePtr& node : drawables_)
        if (node->containsInSubtree(parent_.get()))
            return nullptr;
    return self();
}

DrawActionPtr MoveDrawableAction::perform(IDrawableController&)
{
    parent_->addChildrenAt(drawables_, index_);
    return self();
}

DrawActionPtr MoveDrawableAction::undo(IDrawableController&)
{
    for (const Place& place : oldPlaces_)
        place.parent->addChildrenAt({place.drawable}, place.index);
    return self();
}

// --- UpdateDrawableAction ------------------------------------------------------------------------

DrawActionPtr UpdateDrawableAction::init(IDrawableController&)
{
    return drawables_.empty() ? nullptr : self();
}

DrawActionPtr UpdateDrawableAction::perform(IDrawableController&)
{
    for (const DrawablePtr& node : drawables_) {
        JsonValue present = node->toJson();
        if (auto it = snapshots_.find(node.get()); it != snapshots_.end())
            node->restore(JsonMap(it->second));
        snapshots_[node.get()] = std::move(present);
    }
    return self();
}

DrawActionPtr UpdateDrawableAction::undo(IDrawableController&)
{
    for (const DrawablePtr& node : drawables_) {
        JsonValue present = node->toJson();
        auto it = snapshots_.find(node.get());
        if (it == snapshots_.end())
            continue;
        node->restore(JsonMap(it->second));
        it->second = std::move(present);
    }
    return self();
}

} // namespace vandrel
