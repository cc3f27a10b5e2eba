#pragma once

#include "draw/drawables/measure_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Measure lines, stroked like the last one drawn for as long as the editor lives.
class MeasureToolController final : public CreateToolFor<MeasureDrawable, KindMatch::exact> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::measureTool; }
    const QString& tooltip(const Translation& texts) const override;

protected:
    std::shared_ptr<MeasureDrawable> buildPrototype() override;
    void copyStyle(const MeasureDrawable& from, MeasureDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return false; }
};

} // namespace vandrel
