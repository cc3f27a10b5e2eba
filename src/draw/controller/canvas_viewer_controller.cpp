/*
 * Turns pointer and scroll events, fit requests and edge scrolling into changes of the target
 * matrix, and lets the shown matrix follow. A change of the target starts easeStep, which moves
 * the shown matrix a step and books itself for after the next frame until the two agree; each
 * change of the shown matrix refreshes the zoom observable. Edge scrolling runs as a second
 * per-frame chain that moves the target. Both chains go through afterNextFrame, whose generation
 * count drops steps booked on a replaced frame source.
 */
#include "draw/controller/canvas_viewer_controller.h"

#include "draw/drawables/drawable.h"
#include "platform/frame_scheduler.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// The automatic scroll speed along one axis for a position a (-1 at one edge, +1 at the other):
// nothing before 95 % of the way, ramping to full speed at the edge and staying full beyond.
double edgeSpeed(double a)
{
    // An a of 0.975 gives (0.975 - 0.95) * 20 = 0.5, and 1.2 gives 5, clamped to 1. NaN, as from 0
    // / 0 in a viewport of no width, fails both tests here and comes out below as 1.
    if (a == 0.0 || std::abs(a) < 0.95)
        return 0.0;
    const double c = (a - std::copysign(0.95, a)) * 20.0;
    return std::isnan(c) ? 1.0 : std::clamp(c, -1.0, 1.0);
}

} // namespace

CanvasViewerController::CanvasViewerController(IFrameScheduler* frames)
    : zoomObs_(1.0), minZoomObs_(kMinZoom), maxZoomObs_(kMaxZoom), frames_(frames),
      loopTurns_(std::make_unique<FrameScheduler>(nullptr))
{
    attachObservable(shownMatrix_.observable());
    attachObservable(minZoomObs_);
    attachObservable(maxZoomObs_);
    targetMatrix_.addListener(VoidCallback::bind<&CanvasViewerController::onTargetMatrixChanged>(this));
    shownMatrix_.addListener(VoidCallback::bind<&CanvasViewerController::onShownMatrixChanged>(this));
    // Set after the listeners are in place, so that a change it makes to the target already
    // reaches onTargetMatrixChanged.
    setTargetZoom(1.0);
}

CanvasViewerController::~CanvasViewerController() = default;

void CanvasViewerController::setFrameScheduler(IFrameScheduler* frames)
{
    if (frames == frames_)
        return;
    frames_ = frames;
    // Steps waiting for the old source's frames are dropped; the running chains start again here.
    ++frameGeneration_;
    // The new source and generation are in force by now, so the step booked by easeStep counts as
    // current. Easing takes one step at once, while scrolling only books its next one.
    if (easing_) {
        easing_ = false;
        easeStep();
    }
    if (scrollDirection_)
        afterNextFrame(&CanvasViewerController::animateScrollOffset);
}

IFrameScheduler& CanvasViewerController::frames()
{
    return frames_ ? *frames_ : *loopTurns_;
}

// Unlike afterNextFrame, this adds no lifetime or generation check: a callback has to guard what
// it captures itself.
void CanvasViewerController::runAfterNextFrame(std::function<void()> callback)
{
    frames().scheduleAfterNextFrame(std::move(callback));
}

void CanvasViewerController::afterNextFrame(void (CanvasViewerController::*step)())
{
    std::weak_ptr<const void> alive = lifeToken();
    const int generation = frameGeneration_;
    frames().scheduleAfterNextFrame([this, alive, generation, step] {
        // The token is tested first, because reading frameGeneration_ through a destroyed
        // controller would be undefined behaviour.
        if (alive.expired() || generation != frameGeneration_)
            return;
        (this->*step)();
    });
}

// --- reading -------------------------------------------------------------------------------------

double CanvasViewerController::zoom() const
{
    const Pts s = shownMatrix_.scaling();
    return std::max(s.x(), s.y());
}

double CanvasViewerController::targetZoom() const
{
    const Pts s = targetMatrix_.scaling();
    return std::max(s.x(), s.y());
}

// The inverse of sceneToWorld. With a viewport of 800 x 600, position (100, 0) and zoom 2, the
// view point (500, 300) gives ((500 - 100 - 400) / 2, 0) = (0, 0). One zoom serves both axes, so
// the scales must stay equal, as the setters here keep them.
Pt CanvasViewerController::worldToScene(const QPointF& offset) const
{
    const Pt p = position();
    const double z = zoom();
    return {(offset.x() - p.x() - viewportSize_.width() / 2.0) / z,
            (offset.y() - p.y() - viewportSize_.height() / 2.0) / z, 0.0};
}

QPointF CanvasViewerController::sceneToWorld(const Pt& point) const
{
    const Pt p = position();
    const double z = zoom();
    return {point.x() * z + p.x() + viewportSize_.width() / 2.0, point.y() * z + p.y() + viewportSize_.height() / 2.0};
}

Pt CanvasViewerController::targetWorldToScene(const QPointF& offset) const
{
    const Pt p = targetMatrix_.position();
    const double z = targetZoom();
    return {(offset.x() - p.x() - viewportSize_.width() / 2.0) / z,
            (offset.y() - p.y() - viewportSize_.height() / 2.0) / z, 0.0};
}

// --- moving the view -----------------------------------------------------------------------------

double CanvasViewerController::limitZoom(double z) const
{
    // NaN would pass through std::clamp unchanged. The clamp also requires that the minimum is not
    // above the maximum, which whoever sets the limits must ensure.
    if (std::isnan(z))
        return maxZoom();
    return std::clamp(z, minZoom(), maxZoom());
}

void CanvasViewerController::setTargetZoom(double z)
{
    const double limited = limitZoom(z);
    targetMatrix_.setScaling(Pts(Pt(limited, limited, limited)));
}

void CanvasViewerController::setTargetPosition(const Pt& p)
{
    targetMatrix_.setPosition(p);
}

void CanvasViewerController::setZoom(double z)
{
    const double limited = limitZoom(z);
    // The shown matrix goes first: when the target's change then calls easeStep, the scales
    // already agree and there is no zoom left to ease.
    shownMatrix_.setScaling(Pts(Pt(limited, limited, limited)));
    targetMatrix_.setScaling(Pts(Pt(limited, limited, limited)));
}

void CanvasViewerController::setPosition(const Pt& p)
{
    shownMatrix_.setPosition(p);
    targetMatrix_.setPosition(p);
}

void CanvasViewerController::setViewportSize(const QSizeF& size)
{
    // Compared exactly, since QSizeF's own == is fuzzy and could miss a tiny change.
    if (size.width() == viewportSize_.width() && size.height() == viewportSize_.height())
        return;
    viewportSize_ = size;
    // The view mapping depends on the size, yet no matrix changes here, so listeners have to be
    // told directly.
    notifyListeners();
    if (!hasPendingZoomTarget_ || !(size.width() > 0.0 && size.height() > 0.0))
        return;
    hasPendingZoomTarget_ = false;
    // The waiting fit holds only a weak pointer; if the drawable is gone by now, the request
    // lapses.
    if (auto target = pendingZoomTarget_.lock())
        fit(*target, false);
    pendingZoomTarget_.reset();
}

void CanvasViewerController::zoomTo(const std::shared_ptr<Drawable>& drawable, bool animated)
{
    if (!drawable)
        return;
    // Written as a negated test so that a NaN size waits too. A later request replaces the one
    // waiting.
    if (!(viewportSize_.width() > 0.0 && viewportSize_.height() > 0.0)) {
        pendingZoomTarget_ = drawable;
        hasPendingZoomTarget_ = true;
        return;
    }
    fit(*drawable, animated);
}

void CanvasViewerController::fit(const Drawable& drawable, bool animated)
{
    // The origin corner is where the bounds were drawn from, whatever their flips.
    const Recto& b = drawable.bounds();
    // The margin is added in the drawable's own frame, before the transform, so it scales and
    // turns with the drawable.
    const Recto margin = Recto::fromLTWH(b.storedLeft() - 20.0, b.storedTop() - 20.0, b.width() + 40.0, b.height() + 40.0);
    const Recto onPage = margin.transform(drawable.calculateGlobalMatrix());
    const QPointF c = onPage.center();
    // The smaller ratio makes both sides fit: page bounds of 400 x 200 in a view of 800 x 600 give
    // min(2, 3) = 2.
    const double z = limitZoom(std::min(viewportSize_.width() / onPage.width(), viewportSize_.height() / onPage.height()));
    // The centre c shows at c * z + position + viewport / 2, so this position puts it in the
    // middle of the view.
    const Pt position(-c.x() * z, -c.y() * z, 0.0);
    if (animated) {
        setTargetZoom(z);
        setTargetPosition(position);
    } else {
        setZoom(z);
        setPosition(position);
    }
}

void CanvasViewerController::zoomTargetBy(double k, const QPointF& focus)
{
    const Pt g(focus.x() - viewportSize_.width() / 2.0, focus.y() - viewportSize_.height() / 2.0, 0.0);
    // The scene point under the focus is taken before and after scaling, and the difference is
    // moved back in scene units. From scale 1 and position 0, g = (100, 0) and k = 2 give 100 and
    // then 50; moving by -50 at scale 2 shifts the view by -100, which returns the point to 100.
    // Callers pass a k that already respects the zoom limits.
    const Pt before = targetMatrix_.invertTransformPoint(g);
    targetMatrix_.scaleBy(Pts(Pt(k, k, k)));
    const Pt after = targetMatrix_.invertTransformPoint(g);
    targetMatrix_.translateBy(after - before);
}

void CanvasViewerController::scrollToFocusPoint(const QPointF& offset)
{
    const double w = viewportSize_.width();
    const double h = viewportSize_.height();
    const double cx = edgeSpeed(2.0 * (offset.x() - w / 2.0) / w);
    const double cy = edgeSpeed(2.0 * (offset.y() - h / 2.0) / h);
    // A direction already set means the chain is running, so later calls only change the
    // direction. Away from the edges it becomes zero, which keeps the chain going without
    // movement.
    if (!scrollDirection_)
        afterNextFrame(&CanvasViewerController::animateScrollOffset);
    scrollDirection_ = Pt(-cx, -cy, 0.0);
}

void CanvasViewerController::animateScrollOffset()
{
    if (!scrollDirection_)
        return;
    // Dividing by the zoom keeps the speed even on screen: full speed is 10 view pixels per frame,
    // or 5 scene units at zoom 2.
    targetMatrix_.translateBy(*scrollDirection_ * (10.0 / zoom()));
    afterNextFrame(&CanvasViewerController::animateScrollOffset);
}

// --- easing --------------------------------------------------------------------------------------

void CanvasViewerController::onTargetMatrixChanged()
{
    // One chain at a time: a running chain follows the new target by itself.
    if (!easing_)
        easeStep();
}

void CanvasViewerController::easeStep()
{
    // The shown matrix is left within the tolerance, not snapped to the target. Clearing easing_
    // lets the next target change start a new chain.
    if (shownMatrix_.almostEqual(targetMatrix_)) {
        easing_ = false;
        return;
    }
    // The target is read afresh on every step. A scale easing from 1 to 2 goes 1.1, 1.19 and so
    // on.
    shownMatrix_.setFrom(shownMatrix_.lerp(targetMatrix_));
    easing_ = true;
    afterNextFrame(&CanvasViewerController::easeStep);
}

void CanvasViewerController::onShownMatrixChanged()
{
    zoomObs_.setValue(zoom());
}

// --- gestures ------------------------------------------------------------------------------------

bool CanvasViewerController::onPointerPanZoomStart()
{
    gestureType_ = GestureType::pan;
    startZoom_.reset();
    return true;
}

bool CanvasViewerController::onPointerPanZoomUpdate(const DrawPointerPanZoomMoveEvent& event)
{
    if (!gestureType_)
        return false;
    // The first update with a scale other than 1 turns the pan into a scale gesture, and it stays
    // one until the end, even if the scale returns to 1.
    if (*gestureType_ == GestureType::pan && event.scale != 1.0) {
        gestureType_ = GestureType::scale;
        startZoom_ = targetZoom();
    }
    if (*gestureType_ == GestureType::pan) {
        targetMatrix_.translateBy(event.delta);
        return true;
    }
    const double base = startZoom_.value_or(targetZoom());
    // The event's scale counts from the start of the gesture, so k is only what is still missing:
    // base 2 and scale 1.5 ask for 3, and with the target at 2.5, k is 1.2.
    const double k = limitZoom(base * event.scale) / targetZoom();
    if (k != 1.0)
        zoomTargetBy(k, event.localFocalPoint);
    if (!(event.delta == Pt()))
        targetMatrix_.translateBy(event.delta);
    return true;
}

bool CanvasViewerController::onPointerPanZoomEnd()
{
    // Done before the gesture test, so edge scrolling stops even when no pan or scale was started
    // here.
    scrollDirection_.reset();
    if (!gestureType_)
        return false;
    gestureType_.reset();
    startZoom_.reset();
    return true;
}

bool CanvasViewerController::onPointerScroll(const DrawPointerScrollEvent& event)
{
    const double dx = event.scrollDelta.x();
    if (event.kind == PointerDeviceKind::mouse && std::abs(dx) < 0.1) {
        // A delta of -100 zooms in by 1.1 and +100 zooms out by the same factor, so opposite turns
        // cancel out unless a limit cuts one short.
        const double factor = std::pow(1.1, -event.scrollDelta.y() / 100.0);
        const double current = targetZoom();
        const double k = limitZoom(current * factor) / current;
        if (k != 1.0)
            zoomTargetBy(k, event.localPosition);
    } else {
        const double z = zoom();
        targetMatrix_.translateBy(Pt(event.scrollDelta.x() / z, event.scrollDelta.y() / z, 0.0));
    }
    return true;
}

} // namespace vandrel
