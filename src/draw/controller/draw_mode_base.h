#pragma once

#include "draw/controller/draw_mode.h"
#include "draw/drawables/drawable.h"

namespace vandrel {

// What every mode does unless it says otherwise: a primary drag that starts on a handle of the
// selection frame drags the handle, hovering shows the handle's cursor, the wheel zooms or scrolls
// the view, and a drag with the middle button or with no button pans and zooms it. Nothing is
// painted over the drawing and the system cursor shows.
class DrawModeBase : public IDrawMode {
public:
    explicit DrawModeBase(DrawController& controller) : controller_(controller) {}

    bool onHover(const DrawPointerHoverEvent& event) override;
    bool onPointerDown(const DrawPointerDownEvent& event) override;
    bool onPointerTap(const DrawPointerTapEvent& event) override;
    bool onScroll(const DrawPointerScrollEvent& event) override;
    bool onPanZoomStart(const DrawPointerPanZoomStartEvent& event) override;
    bool onPanZoomMove(const DrawPointerPanZoomMoveEvent& event) override;
    bool onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event) override;

    // The selection frame's handles and matrix.
    ControlList getControls() override;
    Matrix2D drawableMatrix() override;

    std::shared_ptr<ICursorPainter> defaultCursor() override { return nullptr; }
    void paintOverlay(QPainter& painter, const CanvasPaintContext& context) override;
    Notifier& overlayRepaintObs() override { return overlayRepaint_; }
    void dispose() override {}

protected:
    DrawController& controller() { return controller_; }
    // Asks the canvas to paint the overlay again.
    void repaintOverlay() { overlayRepaint_.notify(); }
    // The overlay's repaint signal, for attaching what the overlay shows.
    Notifier& overlayRepaint() { return overlayRepaint_; }

private:
    DrawController& controller_;
    Notifier overlayRepaint_;
};

} // namespace vandrel
