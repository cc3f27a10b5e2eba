#pragma once

#include "presentation/screens/editor/tools/base/tool_controller.h"

#include <memory>

namespace vandrel {

class FrameDrawable;
class RectangleShapeDrawable;

// Selecting, moving and transforming what is on the canvas: the mode Escape returns to. Its options
// are the drivers of the selection, or the page frame's while nothing is selected.
class SelectToolController final : public ToolController {
public:
    using ToolController::ToolController;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::selectTool; }
    const QString& tooltip(const Translation& texts) const override;
    void onToolSelected() override;
    std::optional<ModeTool> getModeTool(const std::shared_ptr<IDrawMode>& mode) override;
    // The drivers of the current selection frame; with nothing selected, the page frame's.
    DriverList toolOptions(const std::shared_ptr<IDrawMode>& mode) override;

private:
    // The page frame's drivers, made once per frame and per background and decoration it holds: the
    // options panel keeps a field's views (and what they hold) while the list it is given stays the
    // same, and a restored page reads in new rectangles, which the old drivers would not edit.
    std::weak_ptr<FrameDrawable> decorationFrame_;
    std::weak_ptr<RectangleShapeDrawable> decorationBackground_;
    std::weak_ptr<RectangleShapeDrawable> decorationRectangle_;
    DriverList decorationDrivers_;
};

} // namespace vandrel
