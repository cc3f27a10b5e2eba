/*
 * Creates pen strokes from the style template's brush and width or, without a template stroke,
 * from the picker's current colour at width 1.
 */
#include "presentation/screens/editor/tools/draw_tool_controller.h"

#include "draw/drawables/pen_line_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "presentation/common/translation.h"

namespace vandrel {

const QString& DrawToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.penToolHint;
}

std::shared_ptr<PenLineDrawable> DrawToolController::buildPrototype()
{
    const auto& style = styleTemplate();
    // The template gives its brush and width only; cap, join and position start at their defaults.
    const auto& styleStroke = style ? style->strokePainter() : nullptr;
    // The template's brush is cloned, so the new stroke doesn't share its brush object.
    auto brush = styleStroke ? styleStroke->brush()->clone() : std::make_shared<ColorBrush>(context().currentColor());
    const double width = styleStroke ? styleStroke->storedStrokeWidth() : 1.0;
    return Drawable::make<PenLineDrawable>(
        std::make_shared<StrokePainter>(std::move(brush), StrokeSettings{.strokeWidth = width}));
}

// Hands over a copy of the whole stroke painter, whereas buildPrototype() picks out just brush and
// width.
void DrawToolController::copyStyle(const PenLineDrawable& from, PenLineDrawable& to) const
{
    to.setStrokePainter(copyOf(from.strokePainter()));
}

} // namespace vandrel
