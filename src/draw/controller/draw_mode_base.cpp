#include "draw/controller/draw_mode_base.h"

#include "draw/controller/draw_controller.h"

namespace vandrel {

bool DrawModeBase::onHover(const DrawPointerHoverEvent&)
{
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

bool DrawModeBase::onPanZoomStart(const DrawPointerPanZoomStartEvent&)
{
    controller_.viewer().onPointerPanZoomStart();
    return false;
}

bool DrawModeBase::onPanZoomMove(const DrawPointerPanZoomMoveEvent& event)
{
    if (event.button.isTertiary() || event.button.isNone())
        controller_.viewer().onPointerPanZoomUpdate(event);
    return false;
}

bool DrawModeBase::onPanZoomEnd(const DrawPointerPanZoomStartEndEvent&)
{
    controller_.viewer().onPointerPanZoomEnd();
    return false;
}

void DrawModeBase::paintOverlay(QPainter&, const CanvasPaintContext&) {}

} // namespace vandrel
