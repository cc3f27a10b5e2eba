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

// The state `present` with a step's change of it undone: where the state the step left (`left`)
// differs from the one it goes back to (`back`), `back`'s part; elsewhere `present`'s, which keeps
// what changed outside the history meanwhile. Maps are compared key by key, the rest as wholes.
JsonValue withChangesOf(const JsonValue& present, const JsonValue& left, const JsonValue& back)
{
    if (back == left)
        return present;
    if (!present.is_object() || !left.is_object() || !back.is_object())
        return back;
    JsonValue result = present;
    for (auto it = back.begin(); it != back.end(); ++it) {
        const auto was = left.find(it.key());
        if (was != left.end() && *was == it.value())
            continue;
        const auto now = present.find(it.key());
        result[it.key()] =
            was != left.end() && now != present.end() ? withChangesOf(*now, *was, it.value()) : it.value();
    }
    for (auto it = left.begin(); it != left.end(); ++it)
        if (!back.contains(it.key()))
            result.erase(it.key());
    return result;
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
        if (snapshots_.contains(node.get()))
            swap(node);
        else
            snapshots_[node.get()] = node->snapshot();
    }
    return self();
}

bool UpdateDrawableAction::mergeWith(const DrawAction& next)
{
    const auto* update = dynamic_cast<const UpdateDrawableAction*>(&next);
    if (!update || update->drawables_ != drawables_)
        return false;
    // The edit goes on: what it leaves is known only when it is over.
    left_.clear();
    return true;
}

void UpdateDrawableAction::settle()
{
    if (!left_.empty())
        return;
    for (const DrawablePtr& node : drawables_)
        left_[node.get()] = node->snapshot();
}

DrawActionPtr UpdateDrawableAction::undo(IDrawableController&)
{
    for (const DrawablePtr& node : drawables_)
        if (snapshots_.contains(node.get()))
            swap(node);
    return self();
}

void UpdateDrawableAction::swap(const DrawablePtr& node)
{
    JsonValue present = node->snapshot();
    JsonValue& back = snapshots_[node.get()];
    const auto left = left_.find(node.get());
    node->restore(JsonMap(left != left_.end() ? withChangesOf(present, left->second, back) : back));
    back = std::move(present);
    left_[node.get()] = node->snapshot();
}

} // namespace vandrel
