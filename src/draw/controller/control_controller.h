#pragma once

#include "draw/controller/pointer_events.h"
#include "draw/drawables/control.h"

namespace vandrel {

class DrawController;

// The handle controller: picks the handle under the pointer among the current mode's handles, keeps
// one hovered and one being dragged, shows their cursors and runs the drag. Holding any modifier key
// (Alt, Shift, Control, Meta) switches the handles off, so a modified drag reaches the mode itself.
// A drag is one undo step: the state of what the handle changes is recorded when it starts.
class ControlController {
public:
    explicit ControlController(DrawController& controller) : controller_(controller) {}

    // The handle in reach of a scene point: within its radius (view pixels) of it, the highest
    // priority first, then the smallest distance, then the later one in the mode's list.
    ControlPtr getCropControl(const Pt& point) const;
    void checkPointerHover(const Pt& point);
    void hoverControl(const ControlPtr& control);
    void unhoverControl();
    void activateControl(const ControlPtr& control);
    void deactivateControl();
    bool isAnyModifierKeyPressed() const;

    const ControlPtr& hoveredControl() const { return hovered_; }
    const ControlPtr& activeControl() const { return active_; }
    const Pt& lastPoint() const { return lastPoint_; }

    // Each answers whether it took the event.
    bool onPointerHover(const DrawPointerHoverEvent& event);
    bool onPointerPanZoomStart(const DrawPointerPanZoomStartEvent& event);
    bool onPointerPanZoomUpdate(const DrawPointerPanZoomMoveEvent& event);
    bool onPointerPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event);

private:
    void setCursorToModeDefault();

    DrawController& controller_;
    Pt lastPoint_;
    ControlPtr active_;
    ControlPtr hovered_;
};

} // namespace vandrel
