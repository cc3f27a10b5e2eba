#pragma once

#include "draw/drawables/arrow_line_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Arrow lines. The first arrow is black, whatever colour is picked. A toolbar pick styles the first new
// arrow like the last one drawn, then forgets it.
class ArrowToolController final : public CreateToolFor<ArrowLineDrawable, KindMatch::orSubclass> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::arrowTool; }
    const QString& tooltip(const Translation& texts) const override;

protected:
    std::shared_ptr<ArrowLineDrawable> buildPrototype() override;
    void copyStyle(const ArrowLineDrawable& from, ArrowLineDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return true; }
};

} // namespace vandrel
