/*
 * Fills the registry with one factory for each of four line types, so that a node can be made from
 * its type alone. Each factory call makes a new node with default arguments.
 */
#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bezier_line_drawable.h"
#include "draw/drawables/drawable_kinds.h"
#include "draw/drawables/measure_drawable.h"
#include "draw/drawables/pen_line_drawable.h"

namespace vandrel {

void registerLineKinds(DrawableKinds& kinds)
{
    kinds.add(DrawableType::arrowLine, [] { return Drawable::make<ArrowLineDrawable>(); });
    kinds.add(DrawableType::measure, [] { return Drawable::make<MeasureDrawable>(); });
    kinds.add(DrawableType::bezierLine, [] { return Drawable::make<BezierLineDrawable>(); });
    kinds.add(DrawableType::penLine, [] { return Drawable::make<PenLineDrawable>(); });
}

} // namespace vandrel
