#pragma once

#include "core/observable.h"
#include "draw/controller/gesture_arena.h"
#include "draw/controller/pan_zoom_gesture_recognizer.h"
#include "draw/controller/pointer_events.h"
#include "draw/controller/tap_gesture_recognizer.h"

#include <QPointF>

#include <optional>

namespace vandrel {

class DrawController;
class IGestureClock;

// Turns the pointer input of the canvas view into the canvas's own events and hands each to the
// current mode. It owns the two recognisers that watch every press: a press released before the
// pointer moved past the drag slop is a tap (a press held 100 ms is reported as a down first); one
// that moves farther is a pan-zoom drag. It also keeps the last pointer position over the canvas and
// shows the mode's cursor while the pointer is inside.
//
// The canvas view calls the input operations with positions in view pixels; a second button
// pressed during a press is a move with the new buttons, not a new pointer.
class EventHandler {
public:
    EventHandler(DrawController& controller, IGestureClock& clock);
    ~EventHandler();
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // The last pointer position over the canvas (view pixels), none while it is outside.
    Observable<std::optional<QPointF>>& pointerPositionObs() { return pointerPosition_; }
    const std::optional<QPointF>& pointerPosition() const { return pointerPosition_.peek(); }

    // --- input from the canvas view ---
    void onPointerEnter(int buttons);
    void onPointerExit();
    // A move without a button.
    void onPointerHover(const QPointF& local);
    // A press, move with buttons, release or cancel, or a trackpad pan-zoom start, update or end.
    void onPointerEvent(const RawPointerEvent& event);
    // A wheel step: the delta in view pixels, positive y toward the user (100 per notch).
    void onPointerScroll(const QPointF& scrollDelta, const QPointF& local, PointerDeviceKind kind);

    IGestureClock& clock() { return clock_; }
    TapGestureRecognizer& tapRecognizer() { return tap_; }
    PanZoomGestureRecognizer& panZoomRecognizer() { return panZoom_; }

private:
    void route(const RawPointerEvent& event);
    Pt toScene(const QPointF& local) const;

    void onDown(const TapDetails& details, PointerButton button);
    void onTap(PointerButton button);
    void onPanZoomStart(const PanZoomStartDetails& details);
    void onPanZoomUpdate(const PanZoomUpdateDetails& details);
    void onPanZoomEnd(const PanZoomEndDetails& details);

    DrawController& controller_;
    IGestureClock& clock_;
    Observable<std::optional<QPointF>> pointerPosition_;
    GestureArena arena_;
    TapGestureRecognizer tap_;
    PanZoomGestureRecognizer panZoom_;
};

} // namespace vandrel
