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

private:
    DrawableList prevSelectedDrawables_;
};

// Selects the given drawables, and with unselectOthers only them.
class SelectDrawablesAction final : public DrawAction {
public:
    SelectDrawablesAction(DrawableList drawables, bool unselectOthers)
        : drawables_(std::move(drawables)), unselectOthers_(unselectOthers)
    {
    }
    // Refuses when nothing would change; runs once (a second init throws std::logic_error).
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;

private:
    DrawableList drawables_;
    bool unselectOthers_;
    std::optional<DrawableList> prevSelectedDrawables_;
};

// Clears the selection.
class UnselectAllAction final : public DrawAction {
public:
    // Refuses an empty selection; runs once (a second init throws std::logic_error).
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;

private:
    std::optional<DrawableList> prevSelectedDrawables_;
};

// Shows or hides one drawable.
class SetVisibleAction final : public DrawAction {
public:
    SetVisibleAction(DrawablePtr drawable, bool visible) : drawable_(std::move(drawable)), visible_(visible) {}
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;

private:
    DrawablePtr drawable_;
    bool visible_;
};

// Locks or unlocks one drawable.
class SetLockedAction final : public DrawAction {
public:
    SetLockedAction(DrawablePtr drawable, bool locked) : drawable_(std::move(drawable)), locked_(locked) {}
    DrawActionPtr init(IDrawableController& controller) override;
    DrawActionPtr perform(IDrawableController& controller) override;
    DrawActionPtr undo(IDrawableController& controller) override;

private:
    DrawablePtr drawable_;
    bool locked_;
};

} // namespace vandrel
