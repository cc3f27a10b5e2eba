/*
 * Finds the control handle under the pointer, keeps track of the hovered and the active one, and
 * passes drags on to the active one. Hover events only update the highlight and the cursor. A
 * gesture that starts on a handle activates it, updates then go to that handle without a new hit
 * test, and the end releases it and looks again for a handle under the last point.
 */
#include "draw/controller/control_controller.h"

#include "draw/controller/draw_controller.h"

#include <cmath>

namespace vandrel {

ControlPtr ControlController::getCropControl(const Pt& point) const
{
    IDrawMode& mode = controller_.mode();
    const Matrix2D matrix = mode.drawableMatrix();
    const ControlList controls = mode.getControls();
    const double zoom = controller_.viewer().zoom();
    ControlPtr candidate;
    double candidateDistance = 0.0;
    for (const ControlPtr& control : controls) {
        // Dividing the radius by the zoom keeps the reach constant on screen: a radius of 10
        // reaches 5 scene units at zoom 2.
        const double d = control->onHitTest(matrix, point);
        // NaN and infinity (a disabled handle) are never in reach.
        if (!std::isfinite(d) || !(d <= control->radius() / zoom))
            continue;
        // Higher priority wins at whatever distance within reach. At equal priority the nearer one
        // wins, and at equal distance the later in the list.
        if (!candidate || control->priority() > candidate->priority() ||
            (control->priority() == candidate->priority() && !(candidateDistance < d))) {
            candidate = control;
            candidateDistance = d;
        }
    }
    return candidate;
}

void ControlController::checkPointerHover(const Pt& point)
{
    const ControlPtr control = getCropControl(point);
    if (!control || isAnyModifierKeyPressed()) {
        unhoverControl();
        return;
    }
    // Compared by pointer, so the highlight stays undisturbed only while the mode returns the same
    // control objects.
    if (control == hovered_)
        return;
    // The old hover has to go first, as unhoverControl clears hovered_ and resets the cursor,
    // which would undo the new hover.
    unhoverControl();
    hoverControl(control);
}

void ControlController::hoverControl(const ControlPtr& control)
{
    hovered_ = control;
    control->setHover(true);
    controller_.cursorPainter().setValue(control->cursor());
}

void ControlController::unhoverControl()
{
    if (hovered_ && hovered_->hover())
        hovered_->setHover(false);
    hovered_ = nullptr;
    setCursorToModeDefault();
}

void ControlController::activateControl(const ControlPtr& control)
{
    active_ = control;
    control->setActive(true);
    controller_.cursorPainter().setValue(control->cursor());
}

void ControlController::deactivateControl()
{
    if (active_)
        active_->setActive(false);
    active_ = nullptr;
    setCursorToModeDefault();
}

bool ControlController::isAnyModifierKeyPressed() const
{
    return (controller_.keyboardModifiers() &
            (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier)) != 0;
}

void ControlController::setCursorToModeDefault()
{
    // Only while the pointer is over the canvas: outside it the system cursor shows.
    if (controller_.eventHandler().pointerPosition())
        controller_.cursorPainter().setValue(controller_.mode().defaultCursor());
}

bool ControlController::onPointerHover(const DrawPointerHoverEvent& event)
{
    checkPointerHover(event.position);
    return false;
}

bool ControlController::onPointerPanZoomStart(const DrawPointerPanZoomStartEvent& event)
{
    // Where the pointer went down, not where the drag was recognised.
    const ControlPtr control = getCropControl(event.downPosition);
    if (!control || isAnyModifierKeyPressed())
        return false;
    lastPoint_ = event.downPosition;
    activateControl(control);
    control->onDragStart(event.downPosition);
    // A control that records no undo is still dragged, but updateDrawables is not called for it.
    if (!control->recordsUndo())
        return true;
    // The control's own drawables come first, then the members of the transform rectangle not yet
    // in the list, so none of those is added twice.
    DrawableList edited = control->drawables();
    for (const DrawablePtr& member : controller_.transformRect().peek()->drawables())
        if (!containsDrawable(edited, member))
            edited.push_back(member);
    controller_.updateDrawables(edited);
    return true;
}

bool ControlController::onPointerPanZoomUpdate(const DrawPointerPanZoomMoveEvent& event)
{
    if (!active_)
        return false;
    lastPoint_ = event.focalPoint;
    // Read on every move, so pressing or releasing Shift during a drag takes effect with the next
    // update.
    const bool shift = (controller_.keyboardModifiers() & Qt::ShiftModifier) != 0;
    active_->onDrag(ControlDrag{event.focalPoint, event.delta, shift});
    return true;
}

bool ControlController::onPointerPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event)
{
    if (!active_)
        return false;
    lastPoint_ = event.position;
    deactivateControl();
    // Clearing the hover makes the check below start afresh. Otherwise the same handle would count
    // as already hovered, and its cursor, just reset by deactivateControl, would not come back.
    unhoverControl();
    checkPointerHover(lastPoint_);
    return true;
}

} // namespace vandrel
