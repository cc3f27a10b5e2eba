#include "presentation/screens/editor/tools/crop_tool_controller.h"

#include "draw/controller/draw_controller.h"
#include "draw/drawables/group_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "presentation/common/translation.h"

#include <utility>

namespace vandrel {

namespace {

std::shared_ptr<ImageBrush> imageFillOf(const Drawable& drawable)
{
    const auto painter = drawable.fillPainter();
    return painter ? std::dynamic_pointer_cast<ImageBrush>(painter->brush()) : nullptr;
}

// The brush's crop before and after, in pixels of its decoded image (a crop on the pixel grid then
// measures whole, and so does the drawable's new size where the old one was), else in fractions of
// the image.
std::pair<PlainRect, PlainRect> measured(const CropRect& previous, const CropRect& next, const ImageBrush& brush)
{
    if (const ImagePtr& image = brush.loadedImage(); image && !image->isNull()) {
        const PlainRect before = previous.toPixels(image->size());
        const PlainRect after = next.toPixels(image->size());
        if (before.width() != 0.0 && before.height() != 0.0 && after.width() != 0.0 && after.height() != 0.0)
            return {before, after};
    }
    return {previous.rect(), next.rect()};
}

} // namespace

const QString& CropToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.cropToolHint;
}

void CropToolController::onToolSelected()
{
    DrawablePtr target;
    std::shared_ptr<ImageBrush> brush;
    const DrawableList selected = controller().getSelectedDrawables();
    if (selected.size() == 1)
        brush = imageFillOf(*selected.front());
    if (brush) {
        target = selected.front();
    } else {
        // The screenshot the page shows.
        const auto& root = controller().drawableController().root();
        if (root && root->decoration())
            brush = imageFillOf(*root->decoration());
        target = root;
    }
    if (!brush)
        return;
    auto mode = DrawModeBuilder(controller()).image(target, brush);
    if (!mode)
        return;
    imageMode_ = mode;
    controller().setMode(std::move(mode));
}

void CropToolController::onToolActivated()
{
    if (auto mode = std::dynamic_pointer_cast<DrawModeImage>(controller().drawModeObs().peek()))
        imageMode_ = std::move(mode);
}

std::optional<ModeTool> CropToolController::getModeTool(const std::shared_ptr<IDrawMode>& mode)
{
    if (!std::dynamic_pointer_cast<DrawModeImage>(mode))
        return std::nullopt;
    return ModeTool{mode, this};
}

DriverList CropToolController::toolOptions(const std::shared_ptr<IDrawMode>& mode)
{
    (void)mode;
    return imageMode_ ? imageMode_->drivers() : DriverList{};
}

bool CropToolController::canApply() const
{
    return imageMode_ && !imageMode_->crop().isEmpty() && !imageMode_->brush()->cropRect().isEmpty();
}

bool CropToolController::apply()
{
    if (!canApply())
        return false;
    const DrawablePtr& drawable = imageMode_->drawable();
    const auto& brush = imageMode_->brush();
    controller().updateDrawable(drawable);

    const auto [previous, next] = measured(brush->cropRect(), imageMode_->crop(), *brush);
    brush->setCropRect(imageMode_->crop());

    const QSizeF before = drawable->size();
    drawable->setSize(QSizeF(before.width() * next.width() / previous.width(),
                             before.height() * next.height() / previous.height()));
    // The shift of the crop's left and top edges in drawable units.
    const QSizeF after = drawable->size();
    const Pt shift(next.left() * after.width() / next.width() - previous.left() * before.width() / previous.width(),
                   next.top() * after.height() / next.height() - previous.top() * before.height() / previous.height());
    if (drawable->parent()) {
        // The drawable moves by it, so the part of the image that stays keeps its place on the canvas.
        drawable->setPosition(drawable->position() + drawable->matrix().transformDirection(shift));
    } else {
        // The page's root keeps its place, and the page's content moves back by it: every mark stays
        // on the part of the picture it was drawn on (and what lay outside the kept part stays outside).
        for (const DrawablePtr& child : drawable->children().peek())
            child->setPosition(child->position() - shift);
    }
    controller().commitStep();
    controller().setMode(DrawModeBuilder(controller()).select());
    return true;
}

} // namespace vandrel
