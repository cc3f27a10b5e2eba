/*
 * Turns taps, hovers and drags into selection changes and opens an editor on a double tap. Drag
 * events go to the base mode first, and only what it leaves becomes a rubber band, which runs from
 * onPanZoomStart through the moves to onPanZoomEnd. The overlay repaints with the hover, the band
 * and the transform frame; as the controller can replace that frame, the mode follows the current
 * one and renews its drivers with it.
 */
#include "draw/modes/draw_mode_select.h"

#include "draw/controller/draw_controller.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/models/cursors.h"

namespace vandrel {

DrawModeSelect::DrawModeSelect(DrawController& controller)
    : DrawModeBase(controller), hover_(controller), frame_(controller)
{
    overlayRepaint().attachObservable(hover_.repaintObs());
    overlayRepaint().attachObservable(controller.selectionRect());
    overlayRepaint().attachObservable(controller.transformRect());
    controller.transformRect().addListener(VoidCallback::bind<&DrawModeSelect::onTransformRectChanged>(this));
    listening_ = true;
    // The listener hears only later changes, so a frame that exists already is picked up here.
    onTransformRectChanged();
}

DrawModeSelect::~DrawModeSelect()
{
    dispose();
}

// Runs from the destructor as well as from outside; the flag makes the second run return at once.
// The listener is bound to this object, so it has to be removed before the object goes.
void DrawModeSelect::dispose()
{
    if (!listening_)
        return;
    listening_ = false;
    controller().transformRect().removeListener(VoidCallback::bind<&DrawModeSelect::onTransformRectChanged>(this));
    overlayRepaint().detachObservable(hover_.repaintObs());
    overlayRepaint().detachObservable(controller().selectionRect());
    overlayRepaint().detachObservable(controller().transformRect());
    if (followed_)
        overlayRepaint().detachObservable(followed_->changes());
    followed_ = nullptr;
}

void DrawModeSelect::onTransformRectChanged()
{
    const TransformRectPtr& frame = controller().transformRect().peek();
    if (frame != followed_) {
        // The frame's own moves repaint the overlay too.
        if (followed_)
            overlayRepaint().detachObservable(followed_->changes());
        followed_ = frame;
        if (followed_)
            overlayRepaint().attachObservable(followed_->changes());
    }
    // Rebuilt on every notification, even for the same frame, and left empty when there is none.
    drivers_.clear();
    if (frame)
        drivers_.addAll(frame->drivers());
}

std::shared_ptr<ICursorPainter> DrawModeSelect::defaultCursor()
{
    return cursorPainterFor(CursorType::normal);
}

bool DrawModeSelect::onHover(const DrawPointerHoverEvent& event)
{
    DrawModeBase::onHover(event);
    controller().drawableController().onPointerHover(event);
    return false;
}

bool DrawModeSelect::onPointerTap(const DrawPointerTapEvent& event)
{
    // Every button's tap counts as the previous one of a double tap.
    const std::int64_t now = controller().eventHandler().clock().nowMs();
    // Zero stands for no earlier tap, which the check for a double tap below rules out.
    const std::int64_t previous = lastTapTime_.value_or(0);
    lastTapTime_ = now;
    if (!event.button.isPrimary())
        return false;

    const DrawableList& hits = controller().drawableController().hitTest(event.position);
    if (hits.empty()) {
        controller().unselectAll();
        return false;
    }
    // Taps act on the first hit only. The pointer is copied, so it doesn't depend on the hit list
    // while the selection changes.
    const DrawablePtr hit = hits.front();
    if (!hit->isSelected()) {
        const bool adding = (controller().keyboardModifiers() & Qt::ShiftModifier) != 0;
        if (!controller().selectDrawable(hit, !adding))
            return false;
        // The new frame must be in place before its handles are looked up below.
        controller().refreshTransformRect();
    }
    // A tap may come without a hover before it, so one is made up at the same place. It sets the
    // hovered control that onDoubleClick reads, and must therefore come before that call.
    DrawPointerHoverEvent hover;
    hover.button = event.button;
    hover.position = event.position;
    controller().controlController().onPointerHover(hover);
    controller().drawableController().onPointerHover(hover);
    // Taps at 1000 and 1200 ms are 200 apart and count as double if that is below kDoubleTapMs.
    if (previous > 0 && now - previous < kDoubleTapMs)
        onDoubleClick();
    return false;
}

void DrawModeSelect::onDoubleClick()
{
    const ControlPtr& control = controller().controlController().hoveredControl();
    if (!control)
        return;
    const DrawableList edited = control->drawables();
    // Only a handle that belongs to exactly one drawable, itself selected, leads to an editor; the
    // builder may still have none for it.
    if (edited.size() != 1 || !edited.front()->isSelected())
        return;
    DrawModeBuilder builder(controller());
    if (auto mode = builder.editorFor(edited.front()))
        controller().setMode(std::move(mode));
}

bool DrawModeSelect::onPanZoomStart(const DrawPointerPanZoomStartEvent& event)
{
    if (DrawModeBase::onPanZoomStart(event))
        return true;
    if (!event.button.isPrimary())
        return false;
    rubberBand_ = true;
    rubberStart_ = event.position;
    return true;
}

bool DrawModeSelect::onPanZoomMove(const DrawPointerPanZoomMoveEvent& event)
{
    if (DrawModeBase::onPanZoomMove(event))
        return true;
    if (!rubberBand_ || !event.button.isPrimary())
        return false;
    // The band spans from the fixed start to the pointer, so dragging back shrinks it, and the hit
    // test runs anew for the whole band.
    const SelectionRect band = SelectionRect::fromPoints(rubberStart_, event.focalPoint);
    controller().selectionRect().setValue(band);
    // One drag is one selection step: each move's selection merges into it until the drag ends.
    const DrawableList hits = controller().drawableController().hitTestRect(band.rect);
    controller().selectDrawables(hits, true, false);
    if (event.button.isTertiary())
        controller().viewer().onPointerPanZoomUpdate(event);
    else
        controller().viewer().scrollToFocusPoint(event.localFocalPoint);
    return true;
}

bool DrawModeSelect::onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event)
{
    if (DrawModeBase::onPanZoomEnd(event))
        return true;
    if (!rubberBand_ || !event.button.isPrimary())
        return false;
    // Clearing the value takes the band off the overlay; the commit then closes the step into
    // which the moves were merged.
    controller().selectionRect().setValue(std::nullopt);
    controller().commitStep();
    rubberBand_ = false;
    return true;
}

void DrawModeSelect::paintOverlay(QPainter& painter, const CanvasPaintContext& context)
{
    // The frame is painted last and so lies over the hover mark.
    hover_.paint(painter, context);
    frame_.paint(painter, context);
}

} // namespace vandrel
