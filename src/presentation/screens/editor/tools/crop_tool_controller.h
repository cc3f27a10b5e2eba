#pragma once

#include "presentation/screens/editor/tools/base/tool_controller.h"

namespace vandrel {

class DrawModeImage;

// Cropping an image: the single selected drawable's image fill, else the screenshot the page's frame
// shows. Applying the crop rescales and shifts the drawable so the part of the image that stays
// keeps its place on the canvas; the page's frame keeps its place instead, and the drawings on the
// page move with the picture under them.
class CropToolController final : public ToolController {
public:
    using ToolController::ToolController;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::cropTool; }
    const QString& tooltip(const Translation& texts) const override;
    // Nothing to crop: nothing happens.
    void onToolSelected() override;
    // Remembers the image crop mode the canvas is in.
    void onToolActivated() override;
    std::optional<ModeTool> getModeTool(const std::shared_ptr<IDrawMode>& mode) override;
    // The crop driver of the mode; none until the tool met an image crop mode.
    DriverList toolOptions(const std::shared_ptr<IDrawMode>& mode) override;

    // The image crop mode this tool last built or was activated for.
    const std::shared_ptr<DrawModeImage>& imageMode() const { return imageMode_; }
    // Whether the working crop of the last image crop mode can be applied: it has an area.
    bool canApply() const;
    // Writes the working crop into the brush and fits the drawable to it, as one undo step, then
    // returns to selecting. False (and nothing changes) when it cannot be applied.
    bool apply();

private:
    std::shared_ptr<DrawModeImage> imageMode_;
};

} // namespace vandrel
