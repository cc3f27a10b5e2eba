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
//
// A drag is under way from the start the mode got to its end. Whatever the mode does while it
// handles the pointer's input belongs to the drag; a command from anywhere else ends it first
// (endGesture).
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

    // --- the drag under way ---
    // Ends the drag under way now, as its release would: the mode gets its end at the drag's last
    // point. The button is still down, but its later moves and its release reach nothing: that drag
    // is over, the next press starts anew. Called while the mode handles the pointer's input (the
    // drag's own edits) it does nothing. True when a drag was ended.
    bool endGesture();

    IGestureClock& clock() { return clock_; }
    TapGestureRecognizer& tapRecognizer() { return tap_; }
    PanZoomGestureRecognizer& panZoomRecognizer() { return panZoom_; }

private:
    // A drag that reached the mode: the buttons it started with and its last point (view pixels).
    struct Gesture {
        int buttons = 0;
        QPointF at;
    };

    // Hands the pointer's input to the mode (`call`); what the mode does meanwhile is the input's.
    template <class Call>
    void dispatch(Call&& call);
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
    // None while no drag is under way, also after endGesture until the press ends.
    std::optional<Gesture> gesture_;
    // How deep the mode's handling of pointer input is nested.
    int handling_ = 0;
};

} // namespace vandrel
