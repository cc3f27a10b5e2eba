/*
 * Creates polygons that take fill, stroke, point count and point angle from the style template, or
 * start from defaults in the current colour.
 */
#include "presentation/screens/editor/tools/polygon_tool_controller.h"

#include "draw/drawables/polygon_shape_drawable.h"
#include "presentation/common/translation.h"

namespace vandrel {

const QString& PolygonToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.polygonToolHint;
}

std::shared_ptr<PolygonShapeDrawable> PolygonToolController::buildPrototype()
{
    const auto& style = styleTemplate();
    // Without a template this is a six-pointed shape with a point angle of 1.0 and no stroke
    // painter.
    return Drawable::make<PolygonShapeDrawable>(PolygonArgs{
        .fillPainter = style ? copyOf(style->fillPainter()) : currentColorFill(),
        .pointAngle = style ? style->pointAngle() : 1.0,
        .pointCount = style ? style->pointCount() : 6,
        .strokePainter = style ? copyOf(style->strokePainter()) : nullptr,
    });
}

// Point count and angle count as style here, so the outline's form travels along with the
// painters.
void PolygonToolController::copyStyle(const PolygonShapeDrawable& from, PolygonShapeDrawable& to) const
{
    to.setFillPainter(copyOf(from.fillPainter()));
    to.setStrokePainter(copyOf(from.strokePainter()));
    to.setPointCount(from.pointCount());
    to.setPointAngle(from.pointAngle());
}

} // namespace vandrel
