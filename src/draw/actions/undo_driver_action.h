#pragma once

#include "draw/actions/draw_action.h"
#include "draw/models/driver.h"

#include <optional>

namespace vandrel {

// A property edit made through a driver. It is registered before the driver applies the edit, so
// its first perform does nothing; undo restores the value from before the edit, redo the value that
// stood when undo ran.
template <class V>
class UndoDriverAction final : public DrawAction {
public:
    explicit UndoDriverAction(std::shared_ptr<Driver<V>> driver) : driver_(std::move(driver)) {}

    DrawActionPtr init(IDrawableController&) override
    {
        prevValue_ = driver_->getValue();
        return self();
    }
    DrawActionPtr perform(IDrawableController&) override
    {
        if (isRedoing() && newValue_)
            driver_->setValue(*newValue_);
        return self();
    }
    DrawActionPtr undo(IDrawableController&) override
    {
        newValue_ = driver_->getValue();
        if (prevValue_)
            driver_->setValue(*prevValue_);
        return self();
    }

private:
    std::shared_ptr<Driver<V>> driver_;
    std::optional<V> prevValue_;
    std::optional<V> newValue_;
};

} // namespace vandrel
