#pragma once

#include "draw/actions/draw_action.h"

#include <optional>

namespace vandrel {

// Selects every page drawable.
class SelectAllAction final : public DrawAction {
public:
    // Refuses when everything is selected already (an empty page included).
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;
    bool changesTree() const override { return false; }

private:
    DrawableList prevSelectedDrawables_;
};

// Selects the given drawables, and with unselectOthers only them.
//
// Selections of one gesture merge: a rubber band sends one per move, all but the last with commit
// false, and the history keeps them as one step from the selection before the drag to the one at
// its end (none when the drag ends where it began).
class SelectDrawablesAction final : public DrawAction {
public:
    SelectDrawablesAction(DrawableList drawables, bool unselectOthers, bool commit = true)
        : DrawAction(commit), drawables_(std::move(drawables)), unselectOthers_(unselectOthers)
    {
    }
    // Leaves out drawables without a parent (a page's root is never selected); refuses when
    // nothing would change; runs once (a second init throws std::logic_error).
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;
    DrawMergeId mergeId() const override { return DrawMergeId::selection; }
    bool mergeWith(const DrawAction& next) override;
    bool isNoOp() const override;
    bool changesTree() const override { return false; }

private:
    DrawableList drawables_;
    bool unselectOthers_;
    std::optional<DrawableList> prevSelectedDrawables_;
    // The selection the step leaves; a merged step redoes to it.
    DrawableList selectedAfter_;
    bool merged_ = false;
};

// Clears the selection.
class UnselectAllAction final : public DrawAction {
public:
    // Refuses an empty selection; runs once (a second init throws std::logic_error).
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;
    bool changesTree() const override { return false; }

private:
    std::optional<DrawableList> prevSelectedDrawables_;
};

// Sets one boolean property of a drawable; refuses when it holds the value already.
class SetFlagAction : public DrawAction {
public:
    using Getter = bool (Drawable::*)() const;
    using Setter = void (Drawable::*)(bool);

    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;
    bool changesTree() const override { return false; }

protected:
    SetFlagAction(DrawablePtr drawable, bool value, Getter getter, Setter setter)
        : drawable_(std::move(drawable)), value_(value), getter_(getter), setter_(setter)
    {
    }

private:
    DrawablePtr drawable_;
    bool value_;
    Getter getter_;
    Setter setter_;
};

// Shows or hides one drawable.
class SetVisibleAction final : public SetFlagAction {
public:
    SetVisibleAction(DrawablePtr drawable, bool visible)
        : SetFlagAction(std::move(drawable), visible, &Drawable::visible, &Drawable::setVisible)
    {
    }
};

// Locks or unlocks one drawable.
class SetLockedAction final : public SetFlagAction {
public:
    SetLockedAction(DrawablePtr drawable, bool locked)
        : SetFlagAction(std::move(drawable), locked, &Drawable::locked, &Drawable::setLocked)
    {
    }
};

} // namespace vandrel
