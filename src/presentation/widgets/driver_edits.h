#pragma once

#include "draw/actions/undo_driver_action.h"
#include "draw/controller/draw_controller.h"
#include "draw/models/driver.h"

#include <memory>
#include <utility>

class QWidget;

namespace vandrel {

// Writes values through drivers as edits of a drawing's undo history. A write outside a gesture is
// one step of its own; the writes between beginGesture and endGesture (a scrub, a slider pulled, a
// preview run through a menu) merge into one step, and a gesture that ends where it began leaves
// none. Without a controller (a control shown outside a drawing) values go straight through the
// driver and nothing is recorded; once the given controller is gone nothing is written at all.
//
//     DriverEdits edits(controller);
//     edits.set(widthDriver, 4.0);            // one undo step
//     edits.beginGesture();
//     edits.set(widthDriver, 5.0);
//     edits.set(widthDriver, 6.0);
//     edits.endGesture();                     // one more step: 4 → 6
class DriverEdits {
public:
    explicit DriverEdits(DrawController* controller = nullptr)
        : controller_(controller), alive_(controller ? controller->lifeToken() : std::weak_ptr<const void>())
    {
    }

    DrawController* controller() const { return alive_.expired() ? nullptr : controller_; }

    // False when nothing was written (the controller is gone) or nothing was recorded (the value
    // was the one already there, or the driver's owner is gone).
    template <class V>
    bool set(const std::shared_ptr<Driver<V>>& driver, V value) const
    {
        if (!driver)
            return false;
        if (!controller_) {
            driver->setValue(std::move(value));
            return true;
        }
        if (DrawController* c = controller())
            return c->registerUndo(std::make_shared<UndoDriverAction<V>>(driver, std::move(value), !gesture_));
        return false;
    }

    // Runs a write that is no undo step (a value the history does not keep): the step before it
    // is undone without taking it back.
    template <class Write>
    void writeUnrecorded(Write&& write) const
    {
        if (DrawController* c = controller())
            c->drawableController().settleStep();
        std::forward<Write>(write)();
    }

    bool inGesture() const { return gesture_; }
    void beginGesture() { gesture_ = true; }
    // Closes the step the gesture wrote, if any.
    void endGesture();

private:
    DrawController* controller_;
    std::weak_ptr<const void> alive_;
    bool gesture_ = false;
};

// Something above a control that wants to hear where a user's gesture on the control begins and
// ends (the brush panel, the painter field): it writes what the control changes meanwhile as one
// undo step. Controls whose drags change a value (the colour sliders, the channel boxes) report
// their gestures through editGestureStarted and editGestureEnded; the nearest sink above hears them.
class EditGestureSink {
public:
    virtual ~EditGestureSink() = default;
    virtual void editGestureStarted() = 0;
    virtual void editGestureEnded() = 0;
};

void editGestureStarted(QWidget* control);
void editGestureEnded(QWidget* control);

} // namespace vandrel
