/*
 * Supplies a mode's default reactions by dividing each drag between the handles and the view.
 * Primary drags are offered to the control controller, while middle-button and buttonless ones
 * move the viewer. The handles and their matrix are read from the selection frame at each call.
 */
#include "draw/controller/draw_mode_base.h"

#include "draw/controller/draw_controller.h"

namespace vandrel {

bool DrawModeBase::onHover(const DrawPointerHoverEvent& event)
{
    controller_.controlController().onPointerHover(event);
    return false;
}

bool DrawModeBase::onPointerDown(const DrawPointerDownEvent&)
{
    return false;
}

bool DrawModeBase::onPointerTap(const DrawPointerTapEvent&)
{
    return false;
}

bool DrawModeBase::onScroll(const DrawPointerScrollEvent& event)
{
    return controller_.viewer().onPointerScroll(event);
}

bool DrawModeBase::onPanZoomStart(const DrawPointerPanZoomStartEvent& event)
{
    // The viewer hears of the start whatever the button, and of the end likewise, so the two calls
    // stay paired.
    controller_.viewer().onPointerPanZoomStart();
    return event.button.isPrimary() && controller_.controlController().onPointerPanZoomStart(event);
}

bool DrawModeBase::onPanZoomMove(const DrawPointerPanZoomMoveEvent& event)
{
    if (event.button.isPrimary() && controller_.controlController().onPointerPanZoomUpdate(event))
        return true;
    if (event.button.isTertiary() || event.button.isNone())
        controller_.viewer().onPointerPanZoomUpdate(event);
    return false;
}

bool DrawModeBase::onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event)
{
    controller_.viewer().onPointerPanZoomEnd();
    return event.button.isPrimary() && controller_.controlController().onPointerPanZoomEnd(event);
}

ControlList DrawModeBase::getControls()
{
    // Relies on the frame never being null, which is why the controller starts with a
    // TransformRectNone.
    return controller_.transformRect().peek()->controls();
}

Matrix2D DrawModeBase::drawableMatrix()
{
    return controller_.transformRect().peek()->matrix();
}

void DrawModeBase::paintOverlay(QPainter&, const CanvasPaintContext&) {}

} // namespace vandrel
