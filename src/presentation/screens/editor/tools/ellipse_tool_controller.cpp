/*
 * Creates ellipses with copies of the style template's fill and stroke or, without a template,
 * filled with the current colour and given no stroke painter.
 */
#include "presentation/screens/editor/tools/ellipse_tool_controller.h"

#include "draw/drawables/ellipse_shape_drawable.h"
#include "presentation/common/translation.h"

namespace vandrel {

const QString& EllipseToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.circleToolHint;
}

std::shared_ptr<EllipseShapeDrawable> EllipseToolController::buildPrototype()
{
    const auto& style = styleTemplate();
    return Drawable::make<EllipseShapeDrawable>(EllipseArgs{
        .fillPainter = style ? copyOf(style->fillPainter()) : currentColorFill(),
        .strokePainter = style ? copyOf(style->strokePainter()) : nullptr,
    });
}

// Only the two painters pass between ellipses; both go through copyOf() as in buildPrototype(),
// and the target's geometry isn't touched.
void EllipseToolController::copyStyle(const EllipseShapeDrawable& from, EllipseShapeDrawable& to) const
{
    to.setFillPainter(copyOf(from.fillPainter()));
    to.setStrokePainter(copyOf(from.strokePainter()));
}

} // namespace vandrel
