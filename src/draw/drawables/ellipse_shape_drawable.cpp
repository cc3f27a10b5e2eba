/*
 * Draws an oval that fills the node's size frame. onRepaint caches the oval's rectangle from the
 * current size, and the shape, hover and shadow drawing read that cache.
 */
#include "draw/drawables/ellipse_shape_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/models/draw_effect.h"

namespace vandrel {

EllipseShapeDrawable::EllipseShapeDrawable(ConstructKey key, EllipseArgs args)
    : ShapeDrawable(key,
                    DrawableArgs{.fillPainter = std::move(args.fillPainter), .name = QStringLiteral("Ellipse"), .size = args.size},
                    std::move(args.strokePainter))
{
}

void EllipseShapeDrawable::onRepaint()
{
    ShapeDrawable::onRepaint();
    const QSizeF s = sizeObs().peek();
    ovalRect_ = Recto::fromLTWH(0.0, 0.0, s.width(), s.height());
}

void EllipseShapeDrawable::drawShape(DrawCanvas& canvas, const Paint& paint, double inflation)
{
    // The inflation applies to a copy at draw time, so the cached rectangle stays at the node's
    // size.
    canvas.drawOval(ovalRect_.inflate(inflation).toQRectF(), paint);
}

void EllipseShapeDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    // The rectangle is scaled rather than the canvas, so a stroke width in the paint is not scaled
    // with it.
    canvas.drawOval(Recto::fromRect(ovalRect_.mulDouble(scale.x(), scale.y())).toQRectF(), paint);
}

void EllipseShapeDrawable::drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    drawShape(canvas, shadow.shadowPaint(), shadow.spread());
}

} // namespace vandrel
