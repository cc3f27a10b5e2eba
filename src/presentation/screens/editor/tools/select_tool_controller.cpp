/*
 * Puts the canvas into the select mode and decides which drivers the options panel gets while that
 * mode is on. The cast to DrawModeSelect settles both whether a mode belongs to this tool and
 * whether it has options. Drivers of a selection come first; with none, the page frame's are
 * served from a cache kept between calls.
 */
#include "presentation/screens/editor/tools/select_tool_controller.h"

#include "draw/controller/draw_controller.h"
#include "draw/drawables/group_drawable.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"
#include "presentation/common/translation.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"

namespace vandrel {

const QString& SelectToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.selectToolHint;
}

void SelectToolController::onToolSelected()
{
    controller().setMode(DrawModeBuilder(controller()).select());
}

std::optional<ModeTool> SelectToolController::getModeTool(const std::shared_ptr<IDrawMode>& mode)
{
    if (!std::dynamic_pointer_cast<DrawModeSelect>(mode))
        return std::nullopt;
    return ModeTool{mode, this};
}

DriverList SelectToolController::toolOptions(const std::shared_ptr<IDrawMode>& mode)
{
    const auto select = std::dynamic_pointer_cast<DrawModeSelect>(mode);
    if (!select)
        return {};
    const auto& selection = select->selectionDrivers().peek();
    if (!selection.empty())
        return selection;
    const auto& frame = controller().drawableController().root();
    // The weak pointers compare by identity: a frame or rectangle that was replaced, or one that
    // is gone and locks to null, makes the list stale. The test of frame comes before its
    // rectangles are read, as the root can be null.
    const bool stale = decorationFrame_.lock() != frame ||
                       (frame && (decorationBackground_.lock() != frame->background() ||
                                  decorationRectangle_.lock() != frame->decoration()));
    if (stale) {
        decorationDrivers_ = buildDecorationDrivers(frame);
        decorationFrame_ = frame;
        decorationBackground_ = frame ? frame->background() : nullptr;
        decorationRectangle_ = frame ? frame->decoration() : nullptr;
    }
    return decorationDrivers_;
}

} // namespace vandrel
