/*
 * Builds a polygon or star as two paths, one for the fill and one for the stroke, and draws from
 * them. onRepaint() is the only place that refills the paths, so drawing, hover, shadow and paint
 * bounds all show the state of its last run. The vertex count and the angle are observables
 * attached to both the normal and the hover repaint.
 */
#include "draw/drawables/polygon_shape_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/draw_effect.h"
#include "draw/models/value_json.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

PolygonShapeDrawable::PolygonShapeDrawable(ConstructKey key, PolygonArgs args)
    : ShapeDrawable(key, DrawableArgs{.fillPainter = std::move(args.fillPainter), .name = QStringLiteral("Polygon")},
                    std::move(args.strokePainter)),
      pointCount_(args.pointCount), pointAngle_(args.pointAngle)
{
    repaintObs().attachObservable(pointCount_);
    repaintObs().attachObservable(pointAngle_);
    hoverRepaintObs().attachObservable(pointCount_);
    hoverRepaintObs().attachObservable(pointAngle_);
}

void PolygonShapeDrawable::generatePolygonPath(QPainterPath& path, const QSizeF& size, std::int64_t count,
                                               double pointAngle, double offset)
{
    path.clear();
    // Limited here as well as in readJson(), since setPointCount() takes any number. A count of 0
    // or less skips the loop, and with it the division by n.
    const std::int64_t n = std::min(count, kMaxPointCount);
    const double rx = size.width() / 2.0 + offset;
    const double ry = size.height() / 2.0 + offset;
    for (std::int64_t i = 0; i < n; ++i) {
        const double theta = 6.283185307179586 / static_cast<double>(n) * static_cast<double>(i);
        // With an odd count the last vertex and vertex 0 are both even, so two scaled vertices
        // stand side by side.
        const double f = i % 2 == 0 ? pointAngle : 1.0;
        // For a 100 by 60 frame, 4 points and no offset, the vertices are (100, 30), (50, 60), (0,
        // 30) and (50, 0). A pointAngle of 0.5 moves the first to (75, 30) and the third to (25,
        // 30).
        const QPointF vertex(std::cos(theta) * rx * f + size.width() / 2.0,
                             std::sin(theta) * ry * f + size.height() / 2.0);
        if (i == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
}

void PolygonShapeDrawable::onRepaint()
{
    ShapeDrawable::onRepaint();
    const QSizeF s = sizeObs().peek();
    generatePolygonPath(fillPath_, s, pointCount_.peek(), pointAngle_.peek(), 0.0);
    // The stroke's alignment is built into this path by changing the radii, which is why
    // drawShape() ignores its inflation argument.
    generatePolygonPath(strokePath_, s, pointCount_.peek(), pointAngle_.peek(), -strokePainter()->adjustSize());
}

void PolygonShapeDrawable::drawShape(DrawCanvas& canvas, const Paint& paint, double)
{
    canvas.drawPath(paint.style == PainterStyleType::fill ? fillPath_ : strokePath_, paint);
}

void PolygonShapeDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    // The path is scaled rather than the canvas, so the outline keeps the paint's own width at any
    // scale.
    canvas.drawPath(QTransform::fromScale(scale.x(), scale.y()).map(fillPath_), paint);
}

void PolygonShapeDrawable::drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    canvas.drawPath(fillPath_, shadow.shadowPaint());
}

Recto PolygonShapeDrawable::paintBounds() const
{
    const double w = strokePainter()->drawnWidth();
    // Mitred corners reach further than half the width: a stroke of 4 adds 8 on each side, against
    // 2 for other joins.
    const double edge = strokePainter()->strokeJoin() == StrokeJoin::miter ? 2.0 * w : w / 2.0;
    // A pointAngle above 1 pushes vertices out of the size frame: at 1.5 a frame 100 wide has its
    // first vertex at x 125.
    const QRectF paths = fillPath_.boundingRect().united(strokePath_.boundingRect());
    return Recto::fromRect(bounds().toQRectF().united(paths.adjusted(-edge, -edge, edge, edge)));
}

std::vector<std::shared_ptr<DriverBase>> PolygonShapeDrawable::buildDrivers()
{
    auto list = ShapeDrawable::buildDrivers();
    list.push_back(std::make_shared<PointsDriver>(self<PolygonShapeDrawable>()));
    list.push_back(std::make_shared<PointsAngleDriver>(self<PolygonShapeDrawable>()));
    return list;
}

void PolygonShapeDrawable::writeFields(JsonWriter& out) const
{
    out.integer("pointCount", pointCount_.peek());
    out.real("pointAngle", pointAngle_.peek());
    ShapeDrawable::writeFields(out);
}

void PolygonShapeDrawable::readJson(const JsonRecord& record)
{
    pointCount_.setValue(std::clamp<std::int64_t>(record.getInt("pointCount", 6), -1, kMaxPointCount));
    pointAngle_.setValue(record.getDouble("pointAngle", 1.0));
    restoreShape(record);
}

} // namespace vandrel
