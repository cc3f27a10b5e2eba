/*
 * Builds the text that new texts start from and copies the look of one text to another. Both paths
 * carry over the fill and the text style but set an empty string, so the words of the earlier text
 * stay behind.
 */
#include "presentation/screens/editor/tools/text_tool_controller.h"

#include "draw/drawables/text_drawable.h"
#include "presentation/common/translation.h"

namespace vandrel {

namespace {

DrawTextStyle newTextStyle()
{
    return DrawTextStyle(48.0, 400, DrawFontStyle::normal, std::nullopt, 0.0, std::nullopt, 1.0,
                         QStringLiteral("Arial"));
}

} // namespace

const QString& TextToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.textToolHint;
}

std::shared_ptr<TextDrawable> TextToolController::buildPrototype()
{
    // The template is optional: without one, the fill is the current colour and the style that of
    // newTextStyle().
    const auto& style = styleTemplate();
    return Drawable::make<TextDrawable>(TextArgs{
        .fillPainter = style ? copyOf(style->fillPainter()) : currentColorFill(),
        .text = DrawText(QString(), style ? style->text().style() : newTextStyle()),
    });
}

void TextToolController::copyStyle(const TextDrawable& from, TextDrawable& to) const
{
    to.setFillPainter(copyOf(from.fillPainter()));
    to.setText(DrawText(QString(), from.text().style()));
}

} // namespace vandrel
