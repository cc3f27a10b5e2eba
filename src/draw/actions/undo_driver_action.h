#pragma once

#include "draw/actions/draw_action.h"
#include "draw/models/driver.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

// A property edit made through a driver: it sets `value` when performed, and records the value it
// replaced, so undo writes that back and redo writes the value that stood when undo ran. Where the
// driver keeps its owner's state (keepState), undo and redo put back the state kept instead, exactly.
//
// Edits of one driver merge: a gesture sends one action per change, all but the last with commit
// false, and the history keeps them as one step from the first value to the last. The action keeps
// the driver's owner alive, so undoing after the owner left the document (a brush replaced, a
// node restored from its record) acts on the object edited, never on freed memory.
template <class V>
class UndoDriverAction final : public DrawAction {
public:
    UndoDriverAction(std::shared_ptr<Driver<V>> driver, V value, bool commit = true)
        : DrawAction(commit), driver_(std::move(driver)), newValue_(std::move(value))
    {
    }

    // Refused when the driver's owner is gone, when the driver refuses the value, or when the value
    // is the one already there.
    DrawActionPtr init(IDrawableController&) override
    {
        owner_ = driver_->owner();
        if (!owner_ || !driver_->accepts(newValue_))
            return nullptr;
        prevValue_ = driver_->getValue();
        if constexpr (std::equality_comparable<V>)
            if (*prevValue_ == newValue_)
                return nullptr;
        before_ = driver_->keepState();
        return self();
    }
    DrawActionPtr perform(IDrawableController&) override
    {
        if (isRedoing() && after_)
            after_();
        else
            driver_->setValue(newValue_);
        return self();
    }
    DrawActionPtr undo(IDrawableController&) override
    {
        newValue_ = driver_->getValue();
        after_ = driver_->keepState();
        if (before_)
            before_();
        else if (prevValue_)
            driver_->setValue(*prevValue_);
        return self();
    }

    DrawMergeId mergeId() const override { return DrawMergeId::driverEdit; }
    bool mergeWith(const DrawAction& next) override
    {
        const auto* edit = dynamic_cast<const UndoDriverAction*>(&next);
        if (!edit || edit->driver_ != driver_)
            return false;
        newValue_ = edit->newValue_;
        return true;
    }
    bool isNoOp() const override
    {
        if constexpr (std::equality_comparable<V>)
            return prevValue_ && *prevValue_ == newValue_;
        return false;
    }

    bool changesTree() const override { return false; }

    const std::shared_ptr<Driver<V>>& driver() const { return driver_; }

private:
    std::shared_ptr<Driver<V>> driver_;
    std::shared_ptr<void> owner_;
    std::optional<V> prevValue_;
    V newValue_;
    // The owner's state before the step and when it was last undone, where the driver keeps it.
    std::function<void()> before_;
    std::function<void()> after_;
};

} // namespace vandrel
