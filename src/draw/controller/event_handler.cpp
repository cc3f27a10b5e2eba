/*
 * Routes raw pointer events to a tap and a pan-zoom recogniser that share one arena, and turns
 * their callbacks into scene-space events for the controller's current mode. Hover and scroll skip
 * the recognisers and go to the mode directly. Calls into the mode for pointer input pass through
 * dispatch, whose depth count lets endGesture tell a command made by the mode itself from one made
 * elsewhere. The optional gesture_ is set when a drag starts and emptied when it ends, so updates
 * and ends that arrive without it are dropped.
 */
#include "draw/controller/event_handler.h"

#include "draw/controller/draw_controller.h"

#include <QScopeGuard>

namespace vandrel {

// Both recognisers are built on arena_, so it must stay declared before them in the class. The
// pointer position starts at the view's origin rather than empty.
EventHandler::EventHandler(DrawController& controller, IGestureClock& clock)
    : controller_(controller), clock_(clock), pointerPosition_(QPointF(0.0, 0.0)), tap_(arena_, clock),
      panZoom_(arena_, {PointerDeviceKind::mouse, PointerDeviceKind::trackpad})
{
    tap_.onPrimaryDown = [this](const TapDetails& d) { onDown(d, PointerButton::primary()); };
    tap_.onSecondaryDown = [this](const TapDetails& d) { onDown(d, PointerButton::secondary()); };
    tap_.onTertiaryDown = [this](const TapDetails& d) { onDown(d, PointerButton::tertiary()); };
    // Releases reach no mode; they are wired so that each button counts as a click.
    tap_.onPrimaryUp = [](const TapDetails&) {};
    tap_.onSecondaryUp = [](const TapDetails&) {};
    tap_.onTertiaryUp = [](const TapDetails&) {};
    // Only primary and secondary taps are passed on; a tertiary click can give the mode a down but
    // no tap.
    tap_.onPrimaryTap = [this](const TapDetails&) { onTap(PointerButton::primary()); };
    tap_.onSecondaryTap = [this](const TapDetails&) { onTap(PointerButton::secondary()); };
    panZoom_.onStart = [this](const PanZoomStartDetails& d) { onPanZoomStart(d); };
    panZoom_.onUpdate = [this](const PanZoomUpdateDetails& d) { onPanZoomUpdate(d); };
    panZoom_.onEnd = [this](const PanZoomEndDetails& d) { onPanZoomEnd(d); };
}

EventHandler::~EventHandler() = default;

// The guard lowers the count even if the mode throws; a count left above zero would make
// endGesture refuse from then on. It is a count, not a flag, because a mode may cause another
// dispatch while it handles one.
template <class Call>
void EventHandler::dispatch(Call&& call)
{
    ++handling_;
    const auto handled = qScopeGuard([this] { --handling_; });
    call();
}

Pt EventHandler::toScene(const QPointF& local) const
{
    return controller_.viewer().worldToScene(local);
}

// --- the canvas view's input -----------------------------------------------------------------------

void EventHandler::onPointerEnter(int buttons)
{
    // Entering with a button held leaves the cursor as it is.
    if (buttons != 0)
        return;
    controller_.cursorPainter().setValue(controller_.mode().defaultCursor());
}

void EventHandler::onPointerExit()
{
    controller_.cursorPainter().setValue(nullptr);
    pointerPosition_.setValue(std::nullopt);
}

void EventHandler::onPointerHover(const QPointF& local)
{
    pointerPosition_.setValue(local);
    DrawPointerHoverEvent event;
    event.position = toScene(local);
    dispatch([&] { controller_.mode().onHover(event); });
}

void EventHandler::onPointerScroll(const QPointF& scrollDelta, const QPointF& local, PointerDeviceKind kind)
{
    DrawPointerScrollEvent event;
    event.scrollDelta = scrollDelta;
    event.localPosition = local;
    event.kind = kind;
    dispatch([&] { controller_.mode().onScroll(event); });
}

void EventHandler::onPointerEvent(const RawPointerEvent& event)
{
    // A recogniser has to join before route runs, since route serves only those tracking the
    // pointer. The arena is closed or swept after routing, once the recognisers have seen the
    // event.
    switch (event.type) {
    case RawPointerType::down:
        if (tap_.isPointerAllowed(event))
            tap_.addPointer(event);
        if (panZoom_.acceptsKind(event.kind))
            panZoom_.addPointer(event);
        route(event);
        arena_.close(event.pointer);
        break;
    case RawPointerType::move:
        // Stored before routing, so a callback run from route reads the new point. A release
        // stores nothing: onTap and onPanZoomEnd use the last stored position.
        pointerPosition_.setValue(event.position);
        route(event);
        break;
    case RawPointerType::up:
    case RawPointerType::cancel:
    case RawPointerType::panZoomEnd:
        route(event);
        arena_.sweep(event.pointer);
        break;
    case RawPointerType::panZoomStart:
        if (panZoom_.acceptsKind(event.kind))
            panZoom_.addPointerPanZoom(event);
        route(event);
        arena_.close(event.pointer);
        break;
    case RawPointerType::panZoomUpdate:
        route(event);
        break;
    }
}

void EventHandler::route(const RawPointerEvent& event)
{
    // In the order the recognisers joined: the tap first, as the canvas lists them.
    const bool tapTracks = tap_.isTracking(event.pointer);
    // Both answers are taken before either recogniser acts, so the tap's handling cannot change
    // who receives this event.
    const bool panZoomTracks = panZoom_.isTracking(event.pointer);
    if (tapTracks)
        tap_.handleEvent(event);
    if (panZoomTracks)
        panZoom_.handleEvent(event);
}

// --- the recognisers' callbacks ----------------------------------------------------------------------

void EventHandler::onDown(const TapDetails& details, PointerButton button)
{
    DrawPointerDownEvent event;
    event.button = button;
    event.position = toScene(details.localPosition);
    dispatch([&] { controller_.mode().onPointerDown(event); });
}

void EventHandler::onTap(PointerButton button)
{
    const std::optional<QPointF> position = pointerPosition_.peek();
    if (!position)
        return;
    DrawPointerTapEvent event;
    event.button = button;
    event.localPosition = *position;
    event.position = toScene(*position);
    dispatch([&] { controller_.mode().onPointerTap(event); });
}

void EventHandler::onPanZoomStart(const PanZoomStartDetails& details)
{
    gesture_ = Gesture{details.buttons, details.localFocalPoint};
    DrawPointerPanZoomStartEvent event;
    event.button = PointerButton(details.buttons);
    event.position = toScene(details.localFocalPoint);
    event.downPosition = toScene(details.localStartPoint);
    dispatch([&] { controller_.mode().onPanZoomStart(event); });
}

void EventHandler::onPanZoomUpdate(const PanZoomUpdateDetails& details)
{
    // Runs before the gesture_ check, so the position keeps following the pointer after
    // endGesture. Updates without buttons leave it alone.
    if (details.buttons > 0)
        pointerPosition_.setValue(details.localFocalPoint);
    // A drag ended early goes on doing nothing until its press ends.
    if (!gesture_)
        return;
    gesture_->at = details.localFocalPoint;
    DrawPointerPanZoomMoveEvent event;
    event.button = PointerButton(details.buttons);
    event.localFocalPoint = details.localFocalPoint;
    event.focalPoint = toScene(details.localFocalPoint);
    event.scale = details.scale;
    // A movement scales with the zoom but ignores the scroll offset, so toScene would not do: 30
    // view pixels at zoom 2 are 15 scene units.
    const double zoom = controller_.viewer().zoom();
    event.delta = Pt(details.focalPointDelta.x() / zoom, details.focalPointDelta.y() / zoom, 0.0);
    dispatch([&] { controller_.mode().onPanZoomMove(event); });
}

void EventHandler::onPanZoomEnd(const PanZoomEndDetails& details)
{
    if (!gesture_)
        return;
    gesture_.reset();
    const std::optional<QPointF> position = pointerPosition_.peek();
    if (!position)
        return;
    DrawPointerPanZoomStartEndEvent event;
    event.button = PointerButton(details.buttons);
    event.position = toScene(*position);
    dispatch([&] { controller_.mode().onPanZoomEnd(event); });
}

bool EventHandler::endGesture()
{
    if (!gesture_ || handling_ > 0)
        return false;
    // Copied because the reset destroys it. Resetting before the mode is told means the press's
    // later updates and end find no gesture, and the mode gets a single end.
    const Gesture ended = *gesture_;
    gesture_.reset();
    DrawPointerPanZoomStartEndEvent event;
    event.button = PointerButton(ended.buttons);
    // The drag's own last point is used, as pointerPosition_ may be empty after an exit.
    event.position = toScene(ended.at);
    dispatch([&] { controller_.mode().onPanZoomEnd(event); });
    return true;
}

} // namespace vandrel
