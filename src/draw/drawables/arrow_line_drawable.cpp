/*
 * Draws, hit tests, edits and stores a straight line with an optional mark at either end. The line
 * runs along its own x axis from the origin to endPosition, and position and rotation place it in
 * the parent. onRepaint records the line and marks into a picture, which draw and drawShadow
 * replay, so a change shows only after a new recording. Dragging an end turns the pointer into a
 * new length, rotation and, for the start, position.
 */
#include "draw/drawables/arrow_line_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/common/draw_line.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/draw_effect.h"

#include <cmath>
#include <numbers>

namespace vandrel {

namespace {

double lengthOf(const Pt& p)
{
    // Measures in the plane; z is left out.
    return std::hypot(p.x(), p.y());
}

} // namespace

ArrowLineDrawable::ArrowLineDrawable(ConstructKey key, ArrowLineArgs args)
    : LineDrawable(key, std::move(args.name), QSizeF(0.0, 1.0), std::move(args.strokePainter)),
      beginArrowType_(args.beginArrowType), endArrowType_(args.endArrowType)
{
    sizeObs().setValue(QSizeF(0.0, strokePainter()->adjustSize()));
    // Both end types are part of the recorded picture, so they are attached to the repaint
    // observable.
    repaintObs().attachObservable(beginArrowType_);
    repaintObs().attachObservable(endArrowType_);
}

Pt ArrowLineDrawable::endPosition() const
{
    // The x scale is taken into the length without its sign: width 100 at scale -2 ends at 200,
    // still on the positive side.
    return {size().width() * std::abs(scale().x()), 0.0};
}

void ArrowLineDrawable::onRepaint()
{
    LineDrawable::onRepaint();
    Paint* paint = strokePainter()->getPaint(size());
    if (!paint) {
        // Without a paint an empty recording replaces the previous one, so that the old line does
        // not stay visible.
        picture_.draw([](DrawCanvas&) {});
        return;
    }
    // The line and the marks are recorded opaque; the colour's opacity is the replay's.
    Paint opaque = *paint;
    std::optional<double> alpha = 1.0;
    if (opaque.brush.style() == Qt::SolidPattern) {
        // The marks overlap the line. Drawn separately at opacity 0.5, the overlap would reach
        // 0.75 and show as a darker patch.
        QColor color = opaque.brush.color();
        alpha = color.alphaF();
        color.setAlphaF(1.0);
        opaque.brush.setColor(color);
    }
    const Pt end = endPosition();
    // The marks grow with the stroke: a drawn width of 4 gives a box of 20.
    const double box = 5.0 * strokePainter()->drawnWidth();
    const LineEndType begin = beginArrowType_.peek();
    const LineEndType finish = endArrowType_.peek();
    picture_.draw(
        [&](DrawCanvas& canvas) {
            QPainterPath line;
            line.moveTo(0.0, 0.0);
            line.lineTo(end.x(), end.y());
            canvas.drawPath(line, opaque);
            drawLineEnd(canvas, finish, opaque, end, box);
            // Turned by a half turn, so that it points away from the line.
            drawLineEnd(canvas, begin, opaque, QPointF(0.0, 0.0), box, std::numbers::pi);
        },
        alpha);
}

void ArrowLineDrawable::draw(DrawCanvas& canvas)
{
    picture_.drawTo(canvas);
}

void ArrowLineDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    const Pt end = endPosition();
    QPainterPath line;
    line.moveTo(0.0, 0.0);
    line.lineTo(end.x() * scale.x(), end.y() * scale.y());
    canvas.drawPath(line, paint);
}

void ArrowLineDrawable::drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    if (!picture_.hasPicture())
        return;
    // The picture goes into a layer of its own so that the tint colours just the shadow; the tint
    // must come before restore, which merges the layer into the canvas.
    canvas.saveLayer({1.0, QPainter::CompositionMode_SourceOver, shadow.blur()}, paintBounds().toQRectF());
    picture_.drawTo(canvas, false);
    canvas.tintLayer(shadow.color().toQColor());
    canvas.restore();
}

double ArrowLineDrawable::markReach() const
{
    // With a drawn width of 4 the reach is 2 for a bare line and 12 with a mark, which is 2.5
    // widths for half the box and 0.5 for the stroke.
    const double w = strokePainter()->drawnWidth();
    if (beginArrowType_.peek() == LineEndType::none && endArrowType_.peek() == LineEndType::none)
        return w / 2.0;
    // Half the 5 w box, plus half the stroke of a stroked mark.
    return 3.0 * w;
}

Recto ArrowLineDrawable::paintBounds() const
{
    // One extra unit is added around the reach on each side.
    const double r = markReach() + 1.0;
    const Pt end = endPosition();
    const QRectF line(QPointF(std::min(0.0, end.x()) - r, -r), QPointF(std::max(0.0, end.x()) + r, r));
    return Recto::fromRect(line.united(bounds().toQRectF()));
}

void ArrowLineDrawable::hitTest(const Pt& point, DrawableList& results)
{
    const auto local = localNearFrame(point, kHitTolerance);
    if (!local)
        return;
    // Near the ends half the stroke counts as a hit, which matters for thick lines; along the line
    // the fixed tolerance decides, however wide the stroke is.
    const double half = strokePainter()->drawnWidth() / 2.0;
    const Pt end = endPosition();
    if (lengthOf(*local) <= half || lengthOf(*local - end) <= half ||
        DrawLine(Pt(), end).distanceToPoint(*local) <= kHitTolerance)
        results.push_back(shared_from_this());
}

void ArrowLineDrawable::onDragEndPosition(const Pt& point, bool snapAngle)
{
    Pt p = point;
    // Position and rotation are relative to the parent, so the point is first brought into the
    // parent's coordinates.
    if (auto parentMatrix = calculateParentGlobalMatrix())
        p = parentMatrix->invertTransformPoint(p);
    const Pt start = matrix().transformPoint(Pt());
    // A point exactly on the start has no direction to snap.
    if (snapAngle && !(p.x() == start.x() && p.y() == start.y())) {
        const double d = std::hypot(p.x() - start.x(), p.y() - start.y());
        constexpr double step = std::numbers::pi / 12.0;
        // Rounds to steps of 15 degrees and keeps the distance: 50 degrees is 3.33 steps, so it
        // becomes 45.
        const double a = std::round(std::atan2(p.y() - start.y(), p.x() - start.x()) / step) * step;
        p = Pt(start.x() + std::cos(a) * d, start.y() + std::sin(a) * d, p.z());
    }
    // The length is measured in the line's own coordinates, with the matrix as it was before the
    // setters below change it.
    const Pt local = matrix().invertTransformPoint(p);
    const Pt offset(p.x() - position().x(), p.y() - position().y());
    const double distance = lengthOf(offset);
    // A line dragged to zero length gets the x axis as its direction, so the rotation becomes 0
    // and nothing is divided by zero.
    const Pt direction = distance > 0.0 ? offset / distance : Pt(1.0, 0.0);
    setSize(QSizeF(lengthOf(local), strokePainter()->adjustSize()));
    setRotation(std::atan2(direction.y(), direction.x()));
}

void ArrowLineDrawable::onDragStartPosition(const Pt& point)
{
    Pt p = point;
    if (auto parentMatrix = calculateParentGlobalMatrix())
        p = parentMatrix->invertTransformPoint(p);
    const Pt q = matrix().invertTransformPoint(p);
    // The end is read in both coordinate systems before the setters run, because the new length
    // and rotation are measured toward where it stood before the drag.
    const Pt end = endPosition();
    const Pt endInParent = matrix().transformPoint(end);
    const Pt toEnd(endInParent.x() - p.x(), endInParent.y() - p.y());
    const double distance = lengthOf(toEnd);
    const Pt direction = distance > 0.0 ? toEnd / distance : Pt(1.0, 0.0);
    // The new length runs from the dragged point to the old end: with the end at 100 and the point
    // at 30 on the axis, 70 remains.
    setSize(QSizeF(lengthOf(Pt(end.x() - q.x(), end.y() - q.y())), strokePainter()->adjustSize()));
    // The start is the line's origin, so it moves by setting the position; z is kept.
    setPosition(Pt(p.x(), p.y(), position().z()));
    setRotation(std::atan2(direction.y(), direction.x()));
}

std::vector<std::shared_ptr<DriverBase>> ArrowLineDrawable::buildDrivers()
{
    const auto line = self<ArrowLineDrawable>();
    return {std::make_shared<PositionDriver>(line),         std::make_shared<LengthDriver>(line),
            std::make_shared<RotationDriver>(line),         std::make_shared<StrokePainterDriver>(line, false),
            std::make_shared<StartLineEndTypeDriver>(line), std::make_shared<EndLineEndTypeDriver>(line)};
}

void ArrowLineDrawable::writeFields(JsonWriter& out) const
{
    // The end types are stored as integer codes, which restoreArrow turns back with
    // lineEndTypeFromValue; both sides must use the same keys.
    out.integer(kBeginArrowTypeKey, lineEndTypeCode(beginArrowType_.peek()));
    out.integer(kEndArrowTypeKey, lineEndTypeCode(endArrowType_.peek()));
    LineDrawable::writeFields(out);
}

void ArrowLineDrawable::restoreArrow(const JsonRecord& record)
{
    beginArrowType_.setValue(lineEndTypeFromValue(record.getInt(kBeginArrowTypeKey, 0)));
    endArrowType_.setValue(lineEndTypeFromValue(record.getInt(kEndArrowTypeKey, 0)));
    restoreLine(record);
}

void ArrowLineDrawable::readJson(const JsonRecord& record)
{
    restoreArrow(record);
}

} // namespace vandrel
