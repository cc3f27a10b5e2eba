/*
 * Creates rectangles with the style template's corner radius, fill and stroke or, without a
 * template, a radius of 4, the current colour and no stroke painter.
 */
#include "presentation/screens/editor/tools/rectangle_tool_controller.h"

#include "draw/drawables/rectangle_shape_drawable.h"
#include "presentation/common/translation.h"

namespace vandrel {

const QString& RectangleToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.rectangleToolHint;
}

std::shared_ptr<RectangleShapeDrawable> RectangleToolController::buildPrototype()
{
    const auto& style = styleTemplate();
    // The result is a plain RectangleShapeDrawable whatever the template's own kind, since only
    // these three properties are read from it.
    return Drawable::make<RectangleShapeDrawable>(RectangleArgs{
        .borderRadius = style ? style->borderRadius() : 4.0,
        .fillPainter = style ? copyOf(style->fillPainter()) : currentColorFill(),
        .strokePainter = style ? copyOf(style->strokePainter()) : nullptr,
    });
}

void RectangleToolController::copyStyle(const RectangleShapeDrawable& from, RectangleShapeDrawable& to) const
{
    to.setFillPainter(copyOf(from.fillPainter()));
    to.setStrokePainter(copyOf(from.strokePainter()));
    to.setBorderRadius(from.borderRadius());
}

} // namespace vandrel
