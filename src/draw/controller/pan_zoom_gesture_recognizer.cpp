/*
 * Turns pressed pointers and pan-zoom sequences into one gesture with a focal point, scale and
 * rotation. addPointer or addPointerPanZoom must come before a pointer's events; handleEvent then
 * records each event, recomputes the geometry and moves the state on. The state goes from ready to
 * possible, to started once the arena grants a pointer, to accepted when a change of pointers ends
 * the running gesture, and back to ready when the last pointer is gone. Scale and rotation are
 * measured from baselines that reconfigure renews at such changes.
 */
#include "draw/controller/pan_zoom_gesture_recognizer.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// At the end of a gesture a speed of 50 or less is reported as zero, and one of 12000 is
// multiplied by 8000 / 12000, which keeps its direction.
constexpr double kMinFlingVelocity = 50.0;
constexpr double kMaxFlingVelocity = 8000.0;

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Limits the change of the mean distance from the centre, not of the gap between pointers. Two
// touches going from 100 to 136 apart change the span from 50 to 68, exactly 18, which is not yet
// enough.
double scaleSlop(PointerDeviceKind kind)
{
    return kind == PointerDeviceKind::mouse ? 1.0 : 18.0;
}

double panSlop(PointerDeviceKind kind)
{
    return kind == PointerDeviceKind::mouse ? 2.0 : 36.0;
}

double angleOf(const QPointF& first, const QPointF& second)
{
    return std::atan2(first.y() - second.y(), first.x() - second.x());
}

} // namespace

PanZoomGestureRecognizer::PanZoomGestureRecognizer(GestureArena& arena, std::set<PointerDeviceKind> supportedKinds)
    : GestureRecognizer(arena, std::move(supportedKinds))
{
}

// --- factors ---------------------------------------------------------------------------------------

double PanZoomGestureRecognizer::pointerScaleFactor() const
{
    // A single pointer has a span of zero and so scales by 1. Two pointers going from 100 to 200
    // apart take the span from 50 to 100, a factor of 2.
    return initialSpan_ > 0.0 ? currentSpan_ / initialSpan_ : 1.0;
}

double PanZoomGestureRecognizer::pointerHorizontalScaleFactor() const
{
    return initialHorizontalSpan_ > 0.0 ? currentHorizontalSpan_ / initialHorizontalSpan_ : 1.0;
}

double PanZoomGestureRecognizer::pointerVerticalScaleFactor() const
{
    return initialVerticalSpan_ > 0.0 ? currentVerticalSpan_ / initialVerticalSpan_ : 1.0;
}

double PanZoomGestureRecognizer::panZoomScaleProduct() const
{
    double product = 1.0;
    for (const auto& [id, data] : pointerPanZooms_)
        product *= data.scale / initialPanZoomScaleFactor_;
    return product;
}

double PanZoomGestureRecognizer::scaleFactor() const
{
    return pointerScaleFactor() * panZoomScaleProduct();
}

double PanZoomGestureRecognizer::horizontalScaleFactor() const
{
    return pointerHorizontalScaleFactor() * panZoomScaleProduct();
}

double PanZoomGestureRecognizer::verticalScaleFactor() const
{
    return pointerVerticalScaleFactor() * panZoomScaleProduct();
}

double PanZoomGestureRecognizer::computeRotationFactor() const
{
    double factor = 0.0;
    if (initialLine_ && currentLine_)
        factor = angleOf(currentLine_->first, currentLine_->second) - angleOf(initialLine_->first, initialLine_->second);
    // Pan-zoom sequences bring a rotation of their own, which adds to the turn of the line between
    // the first two pointers; the baseline takes off what had been turned before the last
    // reconfigure.
    for (const auto& [id, data] : pointerPanZooms_)
        factor += data.rotation;
    return factor - initialPanZoomRotationFactor_;
}

// --- pointers --------------------------------------------------------------------------------------

void PanZoomGestureRecognizer::addPointer(const RawPointerEvent& down)
{
    startTrackingPointer(down.pointer);
    // A pointer id that is used again must not inherit the samples of its earlier press.
    velocityTrackers_[down.pointer] = VelocityTracker();
    if (state_ == State::ready) {
        state_ = State::possible;
        initialSpan_ = currentSpan_ = 0.0;
        initialHorizontalSpan_ = currentHorizontalSpan_ = 0.0;
        initialVerticalSpan_ = currentVerticalSpan_ = 0.0;
        // Set by the pointer that begins the gesture; one that joins later leaves the buttons as
        // they are.
        initialButtons_ = down.buttons;
    }
}

void PanZoomGestureRecognizer::addPointerPanZoom(const RawPointerEvent& start)
{
    startTrackingPointer(start.pointer);
    velocityTrackers_[start.pointer] = VelocityTracker();
    if (state_ == State::ready) {
        state_ = State::possible;
        initialPanZoomScaleFactor_ = 1.0;
        initialPanZoomRotationFactor_ = 0.0;
    }
}

void PanZoomGestureRecognizer::handleEvent(const RawPointerEvent& event)
{
    bool changed = false;
    bool mayStart = false;
    const int id = event.pointer;
    switch (event.type) {
    case RawPointerType::move:
        if (!event.synthesized)
            velocityTrackers_[id].addPosition(event.timeStamp, event.position);
        pointerLocations_[id] = event.position;
        mayStart = true;
        break;
    case RawPointerType::down:
        pointerLocations_[id] = event.position;
        pointerQueue_.push_back(id);
        changed = true;
        mayStart = true;
        break;
    case RawPointerType::up:
    case RawPointerType::cancel:
        pointerLocations_.erase(id);
        std::erase(pointerQueue_, id);
        changed = true;
        break;
    case RawPointerType::panZoomStart:
        pointerPanZooms_[id] = PanZoomPointer{event.position, {}, 1.0, 0.0};
        changed = true;
        mayStart = true;
        break;
    case RawPointerType::panZoomUpdate:
        // The travel of a pan-zoom is in its pan, so the velocity is taken from that and not from
        // the position.
        if (!event.synthesized)
            velocityTrackers_[id].addPosition(event.timeStamp, event.pan);
        pointerPanZooms_[id] = PanZoomPointer{event.position, event.pan, event.scale, event.rotation};
        mayStart = true;
        break;
    case RawPointerType::panZoomEnd:
        pointerPanZooms_.erase(id);
        changed = true;
        break;
    }
    updateLines();
    update();
    // A change of pointers renews the baselines first. If that ended a running gesture, the event
    // goes no further, and a later move can start the next one.
    if (!changed || reconfigure(id))
        advanceStateMachine(mayStart, event);
    // Comes last, because losing the last pointer sets the state back to ready, and the event has
    // to be handled in the old state.
    stopTrackingIfPointerNoLongerDown(event);
}

void PanZoomGestureRecognizer::update()
{
    const std::optional<QPointF> previous = currentFocalPoint_;
    QPointF sum;
    std::size_t count = 0;
    for (const auto& [id, position] : pointerLocations_) {
        sum += position;
        ++count;
    }
    for (const auto& [id, data] : pointerPanZooms_) {
        sum += data.position + data.pan;
        ++count;
    }
    currentFocalPoint_ = count > 0 ? sum / static_cast<double>(count) : QPointF();
    if (!previous) {
        localFocalPoint_ = *currentFocalPoint_;
        delta_ = QPointF();
    } else {
        // Measured from the previous event. While a gesture runs, the jump caused by a pointer
        // joining or leaving falls on an event that sends no onUpdate.
        delta_ = *currentFocalPoint_ - localFocalPoint_;
        localFocalPoint_ = *currentFocalPoint_;
    }

    // Pan-zoom sequences move the focal point but have no part in the spans. Pointers at (0, 0)
    // and (100, 0) give a centre of (50, 0), a span of 50, a horizontal span of 50 and a vertical
    // one of 0.
    currentSpan_ = currentHorizontalSpan_ = currentVerticalSpan_ = 0.0;
    if (pointerLocations_.empty())
        return;
    QPointF centre;
    for (const auto& [id, position] : pointerLocations_)
        centre += position;
    const double n = static_cast<double>(pointerLocations_.size());
    centre /= n;
    for (const auto& [id, position] : pointerLocations_) {
        currentSpan_ += distance(position, centre);
        currentHorizontalSpan_ += std::abs(position.x() - centre.x());
        currentVerticalSpan_ += std::abs(position.y() - centre.y());
    }
    currentSpan_ /= n;
    currentHorizontalSpan_ /= n;
    currentVerticalSpan_ /= n;
}

void PanZoomGestureRecognizer::updateLines()
{
    // Without a pair there is nothing to turn, so both lines are made equal and add no rotation.
    if (pointerQueue_.size() < 2) {
        initialLine_ = currentLine_;
        return;
    }
    const int a = pointerQueue_[0];
    const int b = pointerQueue_[1];
    const Line line{pointerLocations_[a], a, pointerLocations_[b], b};
    // Angles can be compared only for the same two pointers in the same order, so another pair
    // becomes its own baseline. A third pointer changes nothing while the first two stay down.
    if (initialLine_ && initialLine_->firstId == a && initialLine_->secondId == b) {
        currentLine_ = line;
    } else {
        initialLine_ = line;
        currentLine_ = line;
    }
}

// Makes the present geometry the new baseline, so scale and rotation do not jump when a pointer
// joins or leaves. Returns false when it ended a running gesture, with the velocity taken from the
// pointer that changed.
bool PanZoomGestureRecognizer::reconfigure(int pointer)
{
    initialFocalPoint_ = currentFocalPoint_.value_or(QPointF());
    initialSpan_ = currentSpan_;
    initialLine_ = currentLine_;
    initialHorizontalSpan_ = currentHorizontalSpan_;
    initialVerticalSpan_ = currentVerticalSpan_;
    if (pointerPanZooms_.empty()) {
        initialPanZoomScaleFactor_ = 1.0;
        initialPanZoomRotationFactor_ = 0.0;
    } else {
        // Both factors already use the new span baseline, so the quotient is the pan-zoom part
        // alone. One sequence at scale 1.5 over an old baseline of 1 gives 1.5 here, and its
        // product starts again from 1.
        initialPanZoomScaleFactor_ = scaleFactor() / pointerScaleFactor();
        initialPanZoomRotationFactor_ = 0.0;
        for (const auto& [id, data] : pointerPanZooms_)
            initialPanZoomRotationFactor_ += data.rotation;
    }
    if (state_ == State::started) {
        if (onEnd) {
            QPointF velocity;
            if (auto it = velocityTrackers_.find(pointer); it != velocityTrackers_.end()) {
                const QPointF v = it->second.velocity();
                const double speed = std::hypot(v.x(), v.y());
                if (speed > kMinFlingVelocity)
                    velocity = speed > kMaxFlingVelocity ? v * (kMaxFlingVelocity / speed) : v;
            }
            const double scaleVelocity = scaleVelocityTracker_ ? scaleVelocityTracker_->velocity().x() : -1.0;
            onEnd(PanZoomEndDetails{velocity, scaleVelocity, pointerCount(), initialButtons_});
        }
        // Still holds the win, so the gesture can start again without crossing a threshold.
        state_ = State::accepted;
        scaleVelocityTracker_.emplace();
        return false;
    }
    scaleVelocityTracker_.emplace();
    return true;
}

void PanZoomGestureRecognizer::advanceStateMachine(bool mayStart, const RawPointerEvent& event)
{
    if (state_ == State::ready)
        state_ = State::possible;
    if (state_ == State::possible) {
        const double spanDelta = std::abs(currentSpan_ - initialSpan_);
        const double focalDelta = distance(currentFocalPoint_.value_or(QPointF()), initialFocalPoint_);
        // Taking the larger of the quotient and its inverse treats zooming in and out alike: 0.95
        // counts as about 1.053 and passes 1.05.
        const double ratio = scaleFactor() / pointerScaleFactor();
        // resolve may call acceptGesture before it returns; the state is then started, and this
        // same event also sends an onUpdate below.
        if (spanDelta > scaleSlop(event.kind) || focalDelta > panSlop(event.kind) || std::max(ratio, 1.0 / ratio) > 1.05)
            resolve(GestureDisposition::accepted);
    } else if (state_ == State::accepted || state_ == State::started) {
        // Claims the pointers that joined since the last claim; those claimed earlier have left
        // the entries and are not touched.
        resolve(GestureDisposition::accepted);
    }
    if (state_ == State::accepted && mayStart) {
        state_ = State::started;
        dispatchOnStartIfNeeded();
    }
    if (state_ == State::started) {
        if (!scaleVelocityTracker_)
            scaleVelocityTracker_.emplace();
        // The tracker takes points, so the scale travels in x, where reconfigure reads its
        // velocity back.
        scaleVelocityTracker_->addPosition(event.timeStamp, QPointF(scaleFactor(), 0.0));
        if (onUpdate)
            onUpdate(PanZoomUpdateDetails{delta_, currentFocalPoint_.value_or(QPointF()), localFocalPoint_,
                                          scaleFactor(), horizontalScaleFactor(), verticalScaleFactor(),
                                          computeRotationFactor(), pointerCount(), event.timeStamp, initialButtons_,
                                          event.buttons});
    }
}

void PanZoomGestureRecognizer::dispatchOnStartIfNeeded()
{
    if (onStart)
        onStart(PanZoomStartDetails{initialFocalPoint_, currentFocalPoint_.value_or(QPointF()), localFocalPoint_,
                                    pointerCount(), initialButtons_});
}

// --- the arena -------------------------------------------------------------------------------------

void PanZoomGestureRecognizer::acceptGesture(int)
{
    // The arena also calls this when no rival is left, so a gesture can start without crossing a
    // threshold. Winning a further pointer in another state sends no second onStart.
    if (state_ == State::possible) {
        state_ = State::started;
        dispatchOnStartIfNeeded();
    }
}

void PanZoomGestureRecognizer::rejectGesture(int pointer)
{
    forget(pointer);
    stopTrackingPointer(pointer);
}

void PanZoomGestureRecognizer::forget(int pointer)
{
    pointerPanZooms_.erase(pointer);
    pointerLocations_.erase(pointer);
    std::erase(pointerQueue_, pointer);
}

void PanZoomGestureRecognizer::didStopTrackingLastPointer(int)
{
    // Gives up the arenas it is still in, so that a rival can win them. The rejectGesture calls
    // this brings find the pointer no longer tracked and do not lead back here.
    if (state_ == State::possible)
        resolve(GestureDisposition::rejected);
    state_ = State::ready;
}

} // namespace vandrel
