#pragma once

#include "draw/drawables/ellipse_shape_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Ellipses, styled like the last one drawn for as long as the editor lives.
class EllipseToolController final : public CreateToolFor<EllipseShapeDrawable, KindMatch::exact> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::ellipseTool; }
    const QString& tooltip(const Translation& texts) const override;

protected:
    std::shared_ptr<EllipseShapeDrawable> buildPrototype() override;
    void copyStyle(const EllipseShapeDrawable& from, EllipseShapeDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return false; }
};

} // namespace vandrel
