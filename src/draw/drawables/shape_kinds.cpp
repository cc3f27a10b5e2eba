#include "draw/drawables/drawable_kinds.h"
#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/mesh_gradient_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"

namespace vandrel {

void registerShapeKinds(DrawableKinds& kinds)
{
    kinds.add(
        DrawableType::rectangleShape, [] { return Drawable::make<RectangleShapeDrawable>(); },
        [](const JsonRecord& record) {
            return Drawable::make<RectangleShapeDrawable>(RectangleArgs{
                .fillPainter = Drawable::fillPainterOf(record), .strokePainter = ShapeDrawable::strokePainterOf(record)});
        });
    kinds.add(
        DrawableType::ellipseShape, [] { return Drawable::make<EllipseShapeDrawable>(); },
        [](const JsonRecord& record) {
            return Drawable::make<EllipseShapeDrawable>(EllipseArgs{
                .fillPainter = Drawable::fillPainterOf(record), .strokePainter = ShapeDrawable::strokePainterOf(record)});
        });
    kinds.add(
        DrawableType::polygonShape, [] { return Drawable::make<PolygonShapeDrawable>(); },
        [](const JsonRecord& record) {
            return Drawable::make<PolygonShapeDrawable>(PolygonArgs{
                .fillPainter = Drawable::fillPainterOf(record), .strokePainter = ShapeDrawable::strokePainterOf(record)});
        });
    kinds.add(DrawableType::meshGradient, [] { return Drawable::make<MeshGradientDrawable>(); });
}

} // namespace vandrel
