/*
 * Creates measure lines whose stroke follows the style template, while their text style starts
 * from a fixed default.
 */
#include "presentation/screens/editor/tools/measure_tool_controller.h"

#include "draw/drawables/measure_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "presentation/common/translation.h"

namespace vandrel {

const QString& MeasureToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.measureToolHint;
}

std::shared_ptr<MeasureDrawable> MeasureToolController::buildPrototype()
{
    const auto& style = styleTemplate();
    // The template gives its brush and width only; cap, join and position start at their defaults.
    const auto& styleStroke = style ? style->strokePainter() : nullptr;
    // Without a template stroke, the line takes the picker's current colour and a width of 2.
    auto brush = styleStroke ? styleStroke->brush()->clone() : std::make_shared<ColorBrush>(context().currentColor());
    const double width = styleStroke ? styleStroke->storedStrokeWidth() : 2.0;
    // The text style is Arial at 32 even when a template exists; the template's own text is not
    // consulted here.
    return Drawable::make<MeasureDrawable>(MeasureArgs{
        .strokePainter = std::make_shared<StrokePainter>(std::move(brush), StrokeSettings{.strokeWidth = width}),
        .textStyle = DrawTextStyle(32.0, 400, DrawFontStyle::normal, std::nullopt, 0.0, std::nullopt, 1.0,
                                   QStringLiteral("Arial")),
    });
}

// Unlike buildPrototype(), this passes on the text as well as the stroke, and the stroke as a
// whole painter rather than brush and width alone.
void MeasureToolController::copyStyle(const MeasureDrawable& from, MeasureDrawable& to) const
{
    to.setStrokePainter(copyOf(from.strokePainter()));
    to.setText(from.text());
}

} // namespace vandrel
