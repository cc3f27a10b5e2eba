#pragma once

#include "draw/modes/draw_mode_create.h"

#include <memory>

namespace vandrel {

class DrawController;
class DrawModeImage;
class DrawModeSelect;
class DrawModeText;
class ImageBrush;
class TextDrawable;

// Makes the modes of a draw controller: the editor's tools choose one with
// controller.setMode(DrawModeBuilder(controller).create(...)) and the like.
class DrawModeBuilder {
public:
    explicit DrawModeBuilder(DrawController& controller) : controller_(controller) {}

    std::shared_ptr<DrawModeSelect> select();
    // The create mode for the prototype's kind: text, pen, line (arrows and measures), bullet, or
    // shape for every other kind. The callbacks may be empty.
    std::shared_ptr<DrawModeCreate> create(DrawablePtr prototype, DrawableCallback onAdded = {},
                                           DrawableCallback onEnd = {});
    std::shared_ptr<DrawModeText> text(std::shared_ptr<TextDrawable> text);
    // None when the drawable or its crop has no area (there is nothing to crop).
    std::shared_ptr<DrawModeImage> image(DrawablePtr drawable, std::shared_ptr<ImageBrush> brush);
    // The mode a double tap opens for a drawable: a text's editor, an image fill's crop; none for
    // anything else.
    std::shared_ptr<IDrawMode> editorFor(const DrawablePtr& drawable);

private:
    DrawController& controller_;
};

} // namespace vandrel
