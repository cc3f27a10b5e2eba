/*
 * Turns pointer gestures into a new drawable under the controller's root. In the base, the start
 * of a drag places the prototype, each move goes to the kind's shape(), and the end switches to
 * the select mode and then calls onEnd; DrawModeBase may take each of these events first. Whether
 * drawable_ has a parent tells if it has been placed. Bullets can also be placed by a bare press
 * and texts by a tap, while the pen collects points and fits smooth curves to them at release.
 */
#include "draw/modes/draw_mode_create.h"

#include "draw/common/bezier_optimizer.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/cursors.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/modes/draw_mode_text.h"

#include <cmath>

namespace vandrel {

// --- the base ------------------------------------------------------------------------------------

DrawModeCreate::DrawModeCreate(DrawController& controller, DrawablePtr prototype, DrawableCallback onAdded,
                               DrawableCallback onEnd)
    : DrawModeBase(controller), drawable_(std::move(prototype)), onAdded_(std::move(onAdded)),
      onEnd_(std::move(onEnd))
{
}

std::shared_ptr<ICursorPainter> DrawModeCreate::defaultCursor()
{
    return cursorPainterFor(CursorType::cross);
}

DrawablePtr DrawModeCreate::getPotentialParent()
{
    return controller().drawableController().root();
}

void DrawModeCreate::createDrawableAtPoint(const Pt& point)
{
    const DrawablePtr parent = getPotentialParent();
    // A second placement moves the same object.
    if (Drawable* old = drawable_->parent())
        old->removeChild(drawable_);
    const QSizeF size = drawable_->size();
    // Centres the drawable on the point: a size of 40 x 20 at (100, 50) puts the corner at (80,
    // 40).
    const Pt corner = point - Pt(size.width() / 2.0, size.height() / 2.0);
    // The corner is in global coordinates but a position is in the parent's, so the parent's
    // matrix is undone. The prototype's own z is kept below.
    const Pt local = parent->calculateGlobalMatrixForChild().invertTransformPoint(corner);
    drawable_->setPosition(Pt(local.x(), local.y(), drawable_->position().z()));
    drawable_->setRotation(0.0);
    controller().addDrawable(drawable_, parent);
    if (onAdded_)
        onAdded_(drawable_);
}

std::vector<std::shared_ptr<DriverBase>> DrawModeCreate::driverList()
{
    // The transform rectangle's drivers go first; the prototype's own serve only while that has
    // none.
    std::vector<std::shared_ptr<DriverBase>> drivers = controller().transformRect().peek()->drivers();
    if (!drivers.empty())
        return drivers;
    return drawable_->drivers();
}

bool DrawModeCreate::onPanZoomStart(const DrawPointerPanZoomStartEvent& event)
{
    if (DrawModeBase::onPanZoomStart(event))
        return true;
    if (!event.button.isPrimary())
        return false;
    // Where the button went down: the new drawable starts at the press, not a few pixels on.
    createDrawableAtPoint(event.downPosition);
    return true;
}

bool DrawModeCreate::onPanZoomMove(const DrawPointerPanZoomMoveEvent& event)
{
    if (DrawModeBase::onPanZoomMove(event))
        return true;
    // Panning with the middle button moves the view only.
    if (!event.button.isPrimary() || !drawable_->parent())
        return false;
    shape(event);
    return true;
}

bool DrawModeCreate::onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event)
{
    if (DrawModeBase::onPanZoomEnd(event))
        return true;
    if (!event.button.isPrimary())
        return false;
    controller().viewer().onPointerPanZoomEnd();
    finish();
    return true;
}

void DrawModeCreate::finish()
{
    // The tool may set its next mode in onEnd: keep what it needs alive past the switch.
    const DrawablePtr drawable = drawable_;
    const DrawableCallback onEnd = onEnd_;
    // Fetched before the switch, because setMode may release this mode; no member is touched after
    // it.
    DrawController& draw = controller();
    // Selecting comes before onEnd, so that a mode set by the callback is the one that stays.
    draw.setMode(DrawModeBuilder(draw).select());
    if (onEnd)
        onEnd(drawable);
}

// --- the kinds -----------------------------------------------------------------------------------

void DrawModeCreateShape::shape(const DrawPointerPanZoomMoveEvent& event)
{
    drawable_->onDragCorner(event.focalPoint, Alignment::bottomRight());
}

void DrawModeCreateLine::shape(const DrawPointerPanZoomMoveEvent& event)
{
    if (auto line = std::dynamic_pointer_cast<ArrowLineDrawable>(drawable_)) {
        // Read on each move, so pressing or releasing Shift during the drag counts from the next
        // move on.
        const bool shift = (controller().keyboardModifiers() & Qt::ShiftModifier) != 0;
        line->onDragEndPosition(event.focalPoint, shift);
    }
}

bool DrawModeCreateBullet::onPointerDown(const DrawPointerDownEvent& event)
{
    if (!event.button.isPrimary())
        return false;
    createDrawableAtPoint(event.position);
    // Tells the tap or drag that follows that the bullet already exists, so it isn't placed again.
    placedByPress_ = true;
    return true;
}

bool DrawModeCreateBullet::onPointerTap(const DrawPointerTapEvent& event)
{
    // The press placed the bullet and ended without a drag: the tool arms the next number.
    if (!placedByPress_ || !event.button.isPrimary())
        return false;
    // Cleared before the callback, which may release this mode. Unlike a drag, a tap doesn't go
    // through finish(), so this mode stays current unless onEnd sets another.
    placedByPress_ = false;
    // onEnd may replace this mode: keep what it needs alive past the switch.
    const DrawablePtr drawable = drawable_;
    const DrawableCallback onEnd = onEnd_;
    if (onEnd)
        onEnd(drawable);
    return true;
}

bool DrawModeCreateBullet::onPanZoomStart(const DrawPointerPanZoomStartEvent& event)
{
    if (DrawModeBase::onPanZoomStart(event))
        return true;
    if (!event.button.isPrimary())
        return false;
    // A held press placed it already: the drag moves that one.
    if (!placedByPress_)
        createDrawableAtPoint(event.downPosition);
    // From here the gesture is a drag, and its end calls onEnd through finish(); a later tap must
    // not do so for the same press.
    placedByPress_ = false;
    return true;
}

void DrawModeCreateBullet::shape(const DrawPointerPanZoomMoveEvent& event)
{
    drawable_->onDrag(event.delta);
}

bool DrawModeCreateText::onPointerTap(const DrawPointerTapEvent& event)
{
    // A text that has a parent was placed before and is not placed a second time.
    if (!event.button.isPrimary() || drawable_->parent())
        return false;
    auto text = std::dynamic_pointer_cast<TextDrawable>(drawable_);
    if (!text)
        return false;
    const DrawablePtr parent = getPotentialParent();
    // The tapped point itself becomes the position, without the centring of createDrawableAtPoint.
    // This path goes straight to the text's editor and calls neither onAdded nor onEnd.
    const Pt local = parent->calculateGlobalMatrixForChild().invertTransformPoint(event.position);
    text->setPosition(Pt(local.x(), local.y(), text->position().z()));
    DrawController& draw = controller();
    draw.addDrawable(text, parent);
    draw.setMode(DrawModeBuilder(draw).text(text));
    return true;
}

PenLineDrawable& DrawModeCreatePen::pen() const
{
    // The unchecked cast relies on the prototype being a pen line, which DrawModeBuilder::create
    // tests before making this mode.
    return static_cast<PenLineDrawable&>(*drawable_);
}

void DrawModeCreatePen::shape(const DrawPointerPanZoomMoveEvent& event)
{
    PenLineDrawable& line = pen();
    const Pt p = line.calculateGlobalMatrix().invertTransformPoint(event.focalPoint);
    Bezier& bezier = line.bezier();
    // The first move draws from the line's own origin to the pointer. Control points lying on the
    // ends make the segment straight. From here on points_ holds one point more than there are
    // segments, so both must grow and shrink together.
    if (bezier.segments().isEmpty()) {
        bezier.addSegment(CubicBezierSegment(Pt(), Pt(), p, p));
        points_.push_back(Pt());
        points_.push_back(p);
        return;
    }
    // More than two points means at least two segments, so one is left to continue from after a
    // removal.
    if (points_.size() > 2) {
        // A point that comes back within a quarter of the stroke width (on screen) of the one before
        // the last replaces the last one.
        const Pt start = bezier.segments().peek().back().pp();
        const QPointF shown = controller().viewer().sceneToWorld(line.calculateGlobalMatrix().transformPoint(start));
        const double distance = std::hypot(shown.x() - event.localFocalPoint.x(), shown.y() - event.localFocalPoint.y());
        // Both distances are on screen, hence the zoom: a width of 8 at zoom 2 gives a limit of 4.
        // With points A, B, C and a new D close to B, C is dropped and the line goes on as A, B,
        // D.
        if (distance < line.strokePainter()->strokeWidth() * 0.25 * controller().viewer().zoom()) {
            points_.pop_back();
            bezier.segments().removeLast();
        }
    }
    const Pt e = bezier.segments().peek().back().np();
    bezier.addSegment(CubicBezierSegment(e, e, p, p));
    points_.push_back(p);
}

bool DrawModeCreatePen::onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& event)
{
    // A release without any move has no points and leaves the line as it is. Otherwise the fitted
    // curves replace the straight segments drawn during the drag.
    if (!points_.empty()) {
        std::vector<CubicBezierSegment> segments;
        for (const CurveInfo& info : BezierOptimizer::fitCurve(points_))
            segments.push_back(info.segment);
        pen().bezier().setSegments(std::move(segments));
        pen().rebound();
        points_.clear();
    }
    // Comes last, since it can call onEnd and release this mode: the callback gets the fitted
    // line, and no member is used afterwards.
    return DrawModeCreate::onPanZoomEnd(event);
}

} // namespace vandrel
