/*
 * Supplies what is particular to arrows in the shared creation tool: the tooltip, the prototype's
 * starting style and the copying of a style from one arrow to another.
 */
#include "presentation/screens/editor/tools/arrow_tool_controller.h"

#include "draw/drawables/arrow_line_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "presentation/common/translation.h"

namespace vandrel {

const QString& ArrowToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.arrowToolHint;
}

std::shared_ptr<ArrowLineDrawable> ArrowToolController::buildPrototype()
{
    // Null until an arrow has been finished, and again after a toolbar pick; each property below
    // then falls back to its default: no head at the beginning, a normal one at the end, a stroke
    // 2 wide.
    const auto& style = styleTemplate();
    // The first arrow is black (the colour brush's default), not the picked colour.
    auto stroke = style ? copyOf(style->strokePainter())
                        : std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(),
                                                          StrokeSettings{.strokeWidth = 2.0});
    return Drawable::make<ArrowLineDrawable>(ArrowLineArgs{
        .beginArrowType = style ? style->beginArrowType() : LineEndType::none,
        .endArrowType = style ? style->endArrowType() : LineEndType::normal,
        .strokePainter = std::move(stroke),
    });
}

void ArrowToolController::copyStyle(const ArrowLineDrawable& from, ArrowLineDrawable& to) const
{
    // These are the same three properties buildPrototype takes from the template. One added only
    // there would not be written again when the arrow enters the document.
    to.setBeginArrowType(from.beginArrowType());
    to.setEndArrowType(from.endArrowType());
    to.setStrokePainter(copyOf(from.strokePainter()));
}

} // namespace vandrel
