#pragma once

#include "draw/actions/draw_action.h"

#include <optional>
#include <unordered_map>

namespace vandrel {

// Where a drawable stood among its parent's children, to put it back there.
struct DrawablePlace {
    DrawablePtr drawable;
    DrawablePtr parent;
    std::size_t index;
};

// Appends drawables to a parent (each keeps its page placement) and makes them the selection.
class AddDrawableAction final : public DrawAction {
public:
    AddDrawableAction(DrawablePtr parent, DrawableList drawables)
        : parent_(std::move(parent)), drawables_(std::move(drawables))
    {
    }
    // Refuses an empty list or drawables that would contain the parent.
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;

private:
    DrawablePtr parent_;
    DrawableList drawables_;
    DrawableList prevSelectedDrawables_;
};

// Detaches drawables from their parents, keeping their page placement; undo puts each back at its
// former index.
class RemoveDrawableAction final : public DrawAction {
public:
    explicit RemoveDrawableAction(DrawableList drawables) : drawables_(std::move(drawables)) {}
    // Refuses when no drawable has a parent; runs once (a second init throws std::logic_error).
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;

private:
    DrawableList drawables_;
    std::optional<std::vector<DrawablePlace>> items_;
};

// Moves drawables under a parent at an index (each keeps its page placement); undo puts each back
// in its former place and sibling order.
class MoveDrawableAction final : public DrawAction {
public:
    // Drawables without a parent are left out.
    MoveDrawableAction(DrawableList drawables, DrawablePtr parent, std::size_t index);
    // Refuses an empty list, a move into one of the moved drawables or below it, and a move that
    // leaves every drawable where it is.
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;

private:
    bool leavesAllInPlace() const;

    DrawableList drawables_;
    DrawablePtr parent_;
    std::size_t index_;
    std::vector<DrawablePlace> oldPlaces_;
};

// Swaps the state of drawables with a recorded one. Built before the caller changes them: the
// first perform only records the state before the edit; undo and redo swap it back and forth.
// Updates of the same drawables merge (a drag sends one per move, the last with commit true): the
// step keeps the state from before its first update. Once settled, a swap writes back only what
// differs between the two states the step moves between; what changed outside the history since
// (a value that records no step) stays as it is.
class UpdateDrawableAction final : public DrawAction {
public:
    explicit UpdateDrawableAction(DrawableList drawables, bool commit = true)
        : DrawAction(commit), drawables_(std::move(drawables))
    {
    }
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;
    DrawMergeId mergeId() const override { return DrawMergeId::drawablesUpdate; }
    bool mergeWith(const DrawAction& next) override;
    void settle() override;

private:
    void swap(const DrawablePtr& node);

    DrawableList drawables_;
    // What the next swap puts back, and (once settled) the state the last edit or swap left.
    std::unordered_map<const Drawable*, JsonValue> snapshots_;
    std::unordered_map<const Drawable*, JsonValue> left_;
};

} // namespace vandrel
