#pragma once

#include "draw/drawables/polygon_shape_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Regular polygons and stars. A toolbar pick styles the first new polygon like the last one drawn, then
// forgets it.
class PolygonToolController final : public CreateToolFor<PolygonShapeDrawable, KindMatch::exact> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::polygonTool; }
    const QString& tooltip(const Translation& texts) const override;

protected:
    std::shared_ptr<PolygonShapeDrawable> buildPrototype() override;
    void copyStyle(const PolygonShapeDrawable& from, PolygonShapeDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return true; }
};

} // namespace vandrel
