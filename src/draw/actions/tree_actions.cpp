#include "draw/actions/tree_actions.h"

#include <algorithm>
#include <stdexcept>

namespace vandrel {

namespace {

// None for a null drawable or one without a parent (parents are held by their own parents or pages).
std::optional<DrawablePlace> placeOf(const DrawablePtr& node)
{
    Drawable* parent = node ? node->parent() : nullptr;
    if (!parent)
        return std::nullopt;
    const int at = parent->children().indexOf(node);
    return DrawablePlace{node, parent->shared_from_this(), at < 0 ? 0 : static_cast<std::size_t>(at)};
}

// Lowest index first, so that putting them back in order restores every index.
void sortByIndex(std::vector<DrawablePlace>& places)
{
    std::stable_sort(places.begin(), places.end(),
                     [](const DrawablePlace& a, const DrawablePlace& b) { return a.index < b.index; });
}

void putBack(const std::vector<DrawablePlace>& places)
{
    for (const DrawablePlace& place : places)
        place.parent->addChildrenAt({place.drawable}, place.index);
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
    // While they are still in the page: the nodes leave it unselected.
    restoreSelection(controller, prevSelectedDrawables_);
    for (const DrawablePtr& node : drawables_)
        parent_->removeChild(node);
    return self();
}

// --- RemoveDrawableAction ------------------------------------------------------------------------

DrawActionPtr RemoveDrawableAction::init(IDrawableController&)
{
    if (items_)
        throw std::logic_error("RemoveDrawableAction: the removal records are already initialised");
    std::vector<DrawablePlace> items;
    for (const DrawablePtr& node : drawables_)
        if (auto place = placeOf(node))
            items.push_back(std::move(*place));
    sortByIndex(items);
    if (items.empty())
        return nullptr;
    items_ = std::move(items);
    return self();
}

DrawActionPtr RemoveDrawableAction::perform(IDrawableController&)
{
    for (const DrawablePlace& item : *items_)
        item.parent->removeChild(item.drawable);
    return self();
}

DrawActionPtr RemoveDrawableAction::undo(IDrawableController&)
{
    putBack(*items_);
    return self();
}

// --- MoveDrawableAction --------------------------------------------------------------------------

MoveDrawableAction::MoveDrawableAction(DrawableList drawables, DrawablePtr parent, std::size_t index)
    : parent_(std::move(parent)), index_(index)
{
    for (DrawablePtr& node : drawables) {
        if (auto place = placeOf(node)) {
            oldPlaces_.push_back(std::move(*place));
            drawables_.push_back(std::move(node));
        }
    }
    sortByIndex(oldPlaces_);
}

DrawActionPtr MoveDrawableAction::init(IDrawableController&)
{
    if (drawables_.empty() || !parent_)
        return nullptr;
    for (const DrawablePtr& node : drawables_)
        if (node->containsInSubtree(parent_.get()))
            return nullptr;
    return leavesAllInPlace() ? nullptr : self();
}

bool MoveDrawableAction::leavesAllInPlace() const
{
    // The children the move would leave, worked out as Drawable::addChildrenAt does it.
    const DrawableList& before = parent_->children().peek();
    DrawableList after = before;
    std::size_t at = index_;
    for (const DrawablePtr& node : drawables_) {
        const auto it = std::find(after.begin(), after.end(), node);
        if (node->parent() != parent_.get() || it == after.end())
            return false;
        if (static_cast<std::size_t>(it - after.begin()) < at)
            --at;
        after.erase(it);
    }
    after.insert(after.begin() + static_cast<std::ptrdiff_t>(std::min(at, after.size())), drawables_.begin(),
                 drawables_.end());
    return after == before;
}

DrawActionPtr MoveDrawableAction::perform(IDrawableController&)
{
    parent_->addChildrenAt(drawables_, index_);
    return self();
}

DrawActionPtr MoveDrawableAction::undo(IDrawableController&)
{
    // All out first: put back one by one, a node would land among the others still moved and
    // shift their indices.
    for (const DrawablePlace& place : oldPlaces_)
        if (Drawable* now = place.drawable->parent())
            now->removeChild(place.drawable);
    putBack(oldPlaces_);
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
        JsonValue present = node->snapshot();
        if (auto it = snapshots_.find(node.get()); it != snapshots_.end())
            node->restore(JsonMap(it->second));
        snapshots_[node.get()] = std::move(present);
    }
    return self();
}

bool UpdateDrawableAction::mergeWith(const DrawAction& next)
{
    const auto* update = dynamic_cast<const UpdateDrawableAction*>(&next);
    return update && update->drawables_ == drawables_;
}

DrawActionPtr UpdateDrawableAction::undo(IDrawableController&)
{
    for (const DrawablePtr& node : drawables_) {
        JsonValue present = node->snapshot();
        auto it = snapshots_.find(node.get());
        if (it == snapshots_.end())
            continue;
        node->restore(JsonMap(it->second));
        it->second = std::move(present);
    }
    return self();
}

} // namespace vandrel
