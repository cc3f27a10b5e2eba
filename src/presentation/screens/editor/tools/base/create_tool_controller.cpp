/*
 * Tells whether a draw mode belongs to a creation tool and which drivers to show for it. Both
 * answers come from the mode's runtime type, and the kind of drawable is judged by accepts(),
 * which the concrete tool supplies. Nothing here remembers which tool was picked.
 */
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

#include "draw/drawables/text_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_create.h"
#include "draw/modes/draw_mode_text.h"

namespace vandrel {

std::optional<ModeTool> CreateToolController::getModeTool(const std::shared_ptr<IDrawMode>& mode)
{
    DrawablePtr drawable;
    if (const auto create = std::dynamic_pointer_cast<DrawModeCreate>(mode))
        drawable = create->drawable();
    else if (const auto text = std::dynamic_pointer_cast<DrawModeText>(mode))
        drawable = text->text();
    // A mode of another type, or a null one, leaves the drawable empty and so is not claimed, just
    // like a drawable of another tool's kind.
    if (!drawable || !accepts(*drawable))
        return std::nullopt;
    return ModeTool{mode, this};
}

DriverList CreateToolController::toolOptions(const std::shared_ptr<IDrawMode>& mode)
{
    if (const auto create = std::dynamic_pointer_cast<DrawModeCreate>(mode))
        return create->driverList();
    // Editing a text in place: the drivers of the text being edited.
    if (const auto text = std::dynamic_pointer_cast<DrawModeText>(mode))
        return text->text()->drivers();
    return {};
}

std::shared_ptr<FillPainter> CreateToolController::copyOf(const std::shared_ptr<FillPainter>& painter)
{
    // A template without a painter passes that on: the copy is null too, not a default painter.
    return painter ? painter->clone() : nullptr;
}

std::shared_ptr<StrokePainter> CreateToolController::copyOf(const std::shared_ptr<StrokePainter>& painter)
{
    return painter ? painter->clone() : nullptr;
}

std::shared_ptr<FillPainter> CreateToolController::currentColorFill() const
{
    return std::make_shared<FillPainter>(std::make_shared<ColorBrush>(context().currentColor()));
}

} // namespace vandrel
