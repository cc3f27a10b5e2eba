/*
 * Registers the rectangle, ellipse, polygon and mesh gradient kinds, each with a factory for a
 * default drawable. The first three also give a second factory, which takes the record and builds
 * the shape with painters read from it.
 */
#include "draw/drawables/drawable_kinds.h"
#include "draw/drawables/ellipse_shape_drawable.h"
#include "draw/drawables/mesh_gradient_drawable.h"
#include "draw/drawables/polygon_shape_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"

namespace vandrel {

namespace {

// A shape read from a record, made with the record's painters.
template <class Shape, class Args>
DrawablePtr paintedShape(const JsonRecord& record)
{
    // Just the two painters come from the record here; other arguments, such as a rectangle's
    // border radius, keep their defaults.
    Args args;
    args.fillPainter = Drawable::fillPainterOf(record);
    args.strokePainter = ShapeDrawable::strokePainterOf(record);
    return Drawable::make<Shape>(args);
}

} // namespace

void registerShapeKinds(DrawableKinds& kinds)
{
    kinds.add(DrawableType::rectangleShape, [] { return Drawable::make<RectangleShapeDrawable>(); },
              paintedShape<RectangleShapeDrawable, RectangleArgs>);
    kinds.add(DrawableType::ellipseShape, [] { return Drawable::make<EllipseShapeDrawable>(); },
              paintedShape<EllipseShapeDrawable, EllipseArgs>);
    kinds.add(DrawableType::polygonShape, [] { return Drawable::make<PolygonShapeDrawable>(); },
              paintedShape<PolygonShapeDrawable, PolygonArgs>);
    kinds.add(DrawableType::meshGradient, [] { return Drawable::make<MeshGradientDrawable>(); });
}

} // namespace vandrel
