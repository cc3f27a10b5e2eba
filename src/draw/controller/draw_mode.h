#pragma once

#include "draw/common/cursor_painter.h"
#include "draw/common/matrix2d.h"
#include "draw/controller/pointer_events.h"
#include "draw/drawables/control.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QVariant>

#include <memory>

class QInputMethodEvent;
class QKeyEvent;
class QPainter;

namespace vandrel {

class CanvasViewerController;
class DrawController;
class Notifier;
struct DrawTheme;

// What a layer painted over the drawing needs to know of the canvas.
struct CanvasPaintContext {
    const CanvasViewerController& viewer;
    const DrawTheme& theme;
    // Scene to canvas view pixels, as shown now.
    QTransform sceneToView;
    // The part of the canvas being painted, in view pixels.
    QRectF dirty;
};

// What the pointer does on the canvas. Exactly one mode is current (the draw controller's); the
// canvas hands it every pointer event in scene coordinates and paints its overlay over the
// drawing. A handled event answers true.
class IDrawMode {
public:
    virtual ~IDrawMode() = default;

    virtual bool onHover(const DrawPointerHoverEvent& event) = 0;
    virtual bool onPointerDown(const DrawPointerDownEvent& event) = 0;
    virtual bool onPointerTap(const DrawPointerTapEvent& event) = 0;
    virtual bool onScroll(const DrawPointerScrollEvent& event) = 0;
    virtual bool onPanZoomStart(const DrawPointerPanZoomStartEvent& event) = 0;
    virtual bool onPanZoomMove(const DrawPointerPanZoomMoveEvent& event) = 0;
    virtual bool onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event) = 0;

    // The handles the mode offers, and the matrix their distances are measured with.
    virtual ControlList getControls() = 0;
    virtual Matrix2D drawableMatrix() = 0;

    // The cursor the canvas shows while the mode is current; none: the system cursor.
    virtual std::shared_ptr<ICursorPainter> defaultCursor() = 0;
    // Paints the mode's overlay (hover outlines, the selection frame and its handles, a crop) in
    // canvas view pixels, over the drawing and under the cursor.
    virtual void paintOverlay(QPainter& painter, const CanvasPaintContext& context) = 0;
    // Notifies whenever the overlay must be painted again.
    virtual Notifier& overlayRepaintObs() = 0;
    // The mode is replaced: drop what it listens to.
    virtual void dispose() = 0;
    // An undo or a redo has just changed the document. A mode that keeps what it read of the
    // document when it began (the crop's frame) reads it anew, or gives way to another mode.
    virtual void onUndoRedo() {}

    // --- keyboard (while the canvas has the focus) ---
    // A key press; true when the mode used it.
    virtual bool onKeyPress(QKeyEvent& event)
    {
        (void)event;
        return false;
    }
    // Composed text from an input method.
    virtual bool onInputMethod(QInputMethodEvent& event)
    {
        (void)event;
        return false;
    }
    virtual QVariant inputMethodQuery(Qt::InputMethodQuery query) const
    {
        (void)query;
        return {};
    }
    // Whether the canvas takes the focus and text input while the mode is current.
    virtual bool acceptsTextInput() const { return false; }
};

} // namespace vandrel
