#pragma once

#include "draw/drawables/rectangle_shape_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Rectangles (and mesh gradients, which are rectangles too). A toolbar pick styles the first new rectangle
// like the last one drawn, then forgets it.
class RectangleToolController final : public CreateToolFor<RectangleShapeDrawable, KindMatch::orSubclass> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::shapeTool; }
    const QString& tooltip(const Translation& texts) const override;

protected:
    std::shared_ptr<RectangleShapeDrawable> buildPrototype() override;
    void copyStyle(const RectangleShapeDrawable& from, RectangleShapeDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return true; }
};

} // namespace vandrel
