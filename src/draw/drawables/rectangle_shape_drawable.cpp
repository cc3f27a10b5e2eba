/*
 * Draws a rectangle, with rounded corners when the radius is above 0, for fill, stroke, shadow and
 * hover. onRepaint() stores the frame that drawShape() later uses, so a new size shows there only
 * after it has run. The hover outline works from the current size instead and applies the scale
 * itself. Subclasses that add keys can call the read and write methods here for the radius and the
 * shape's part.
 */
#include "draw/drawables/rectangle_shape_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/common/rrecto.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/draw_effect.h"
#include "draw/models/value_json.h"

#include <cmath>

namespace vandrel {

RectangleShapeDrawable::RectangleShapeDrawable(ConstructKey key, RectangleArgs args)
    : ShapeDrawable(key, DrawableArgs{.fillPainter = std::move(args.fillPainter), .name = QStringLiteral("Rectangle")},
                    std::move(args.strokePainter)),
      borderRadius_(args.borderRadius)
{
    repaintObs().attachObservable(borderRadius_);
    // The hover outline has a repaint source of its own and follows the radius too, so it needs a
    // second attachment.
    hoverRepaintObs().attachObservable(borderRadius_);
}

void RectangleShapeDrawable::onRepaint()
{
    ShapeDrawable::onRepaint();
    const QSizeF s = sizeObs().peek();
    shapeRect_ = Recto::fromLTWH(0.0, 0.0, s.width(), s.height());
}

void RectangleShapeDrawable::drawShape(DrawCanvas& canvas, const Paint& paint, double inflation)
{
    // An empty frame draws nothing, even where a positive inflation would have given it an area.
    if (shapeRect_.isEmpty())
        return;
    const Recto rect = Recto::fromRect(shapeRect_);
    const double radius = borderRadius_.peek();
    if (radius > 0.0) {
        const Radius corner = Radius::circular(radius);
        // The corners are set on the plain frame and the rounded box is inflated as a whole
        // afterwards.
        canvas.drawRRect(RRecto::fromLTRBAndCorners(rect, corner, corner, corner, corner).inflate(inflation), paint);
    } else {
        canvas.drawRect(rect.inflate(inflation).toQRectF(), paint);
    }
}

void RectangleShapeDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    const QSizeF s = size();
    const Recto rect = Recto::fromRect(Recto::fromLTWH(0.0, 0.0, s.width() * scale.x(), s.height() * scale.y()));
    if (rect.isEmpty())
        return;
    const double radius = borderRadius_.peek();
    if (radius <= 0.0) {
        canvas.drawRect(rect.toQRectF(), paint);
        return;
    }
    // Each axis scales its own radius: 10 under a scale of (2, 0.5) becomes 20 by 5. A mirrored
    // node has a negative scale, hence the absolute values.
    const Radius corner = Radius::elliptical(radius * std::abs(scale.x()), radius * std::abs(scale.y()));
    canvas.drawRRect(RRecto::fromLTRBAndCorners(rect, corner, corner, corner, corner), paint);
}

void RectangleShapeDrawable::drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    // No inflation, so the shadow takes the outline of the frame itself, whatever the stroke's
    // alignment.
    drawShape(canvas, shadow.shadowPaint(), 0.0);
}

std::vector<std::shared_ptr<DriverBase>> RectangleShapeDrawable::buildDrivers()
{
    auto list = ShapeDrawable::buildDrivers();
    list.push_back(std::make_shared<BorderRadiusDriver>(self<RectangleShapeDrawable>()));
    return list;
}

void RectangleShapeDrawable::writeFields(JsonWriter& out) const
{
    out.real("borderRadius", borderRadius_.peek());
    ShapeDrawable::writeFields(out);
}

void RectangleShapeDrawable::readJson(const JsonRecord& record)
{
    // Set through the observable, so those attached to it learn of the loaded radius. A record
    // without the key gives square corners.
    borderRadius_.setValue(record.getDouble("borderRadius", 0.0));
    restoreShape(record);
}

} // namespace vandrel
