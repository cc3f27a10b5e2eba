/*
 * Chooses and constructs the interaction mode that fits a drawable, judging by its runtime type.
 * Every mode made here is bound to the controller the builder was given. The builder only returns
 * the mode: it becomes current when the caller hands it to the controller, and a null result means
 * there is no mode to set.
 */
#include "draw/modes/draw_mode_builder.h"

#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/bullet_drawable.h"
#include "draw/drawables/pen_line_drawable.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/modes/draw_mode_text.h"

namespace vandrel {

std::shared_ptr<DrawModeSelect> DrawModeBuilder::select()
{
    return std::make_shared<DrawModeSelect>(controller_);
}

std::shared_ptr<DrawModeCreate> DrawModeBuilder::create(DrawablePtr prototype, DrawableCallback onAdded,
                                                        DrawableCallback onEnd)
{
    if (!prototype)
        return nullptr;
    // The casts also match derived types, so a special kind must be tested before its base. The
    // cast result is only a test; the prototype itself moves into the mode, which places that very
    // object, not a copy.
    if (std::dynamic_pointer_cast<TextDrawable>(prototype))
        return std::make_shared<DrawModeCreateText>(controller_, std::move(prototype), std::move(onAdded),
                                                    std::move(onEnd));
    if (std::dynamic_pointer_cast<PenLineDrawable>(prototype))
        return std::make_shared<DrawModeCreatePen>(controller_, std::move(prototype), std::move(onAdded),
                                                   std::move(onEnd));
    // A measure is an arrow line too.
    if (std::dynamic_pointer_cast<ArrowLineDrawable>(prototype))
        return std::make_shared<DrawModeCreateLine>(controller_, std::move(prototype), std::move(onAdded),
                                                    std::move(onEnd));
    if (std::dynamic_pointer_cast<BulletDrawable>(prototype))
        return std::make_shared<DrawModeCreateBullet>(controller_, std::move(prototype), std::move(onAdded),
                                                      std::move(onEnd));
    return std::make_shared<DrawModeCreateShape>(controller_, std::move(prototype), std::move(onAdded),
                                                 std::move(onEnd));
}

std::shared_ptr<DrawModeText> DrawModeBuilder::text(std::shared_ptr<TextDrawable> text)
{
    if (!text)
        return nullptr;
    return std::make_shared<DrawModeText>(controller_, std::move(text));
}

std::shared_ptr<DrawModeImage> DrawModeBuilder::image(DrawablePtr drawable, std::shared_ptr<ImageBrush> brush)
{
    // The null tests come first because canCrop takes references.
    if (!drawable || !brush || !DrawModeImage::canCrop(*drawable, *brush))
        return nullptr;
    return std::make_shared<DrawModeImage>(controller_, std::move(drawable), std::move(brush));
}

std::shared_ptr<IDrawMode> DrawModeBuilder::editorFor(const DrawablePtr& drawable)
{
    // The local variable hides the method of the same name, hence the explicit this.
    if (auto text = std::dynamic_pointer_cast<TextDrawable>(drawable))
        return this->text(std::move(text));
    // The drawable must not be null here. A missing fill painter, or a brush of another kind,
    // falls through to no editor; an image brush can still give none when image() finds nothing to
    // crop.
    if (const auto painter = drawable->fillPainter())
        if (auto brush = std::dynamic_pointer_cast<ImageBrush>(painter->brush()))
            return image(drawable, std::move(brush));
    return nullptr;
}

} // namespace vandrel
