#pragma once

#include "draw/drawables/pen_line_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Free-hand pen strokes, stroked like the last one drawn for as long as the editor lives.
class DrawToolController final : public CreateToolFor<PenLineDrawable, KindMatch::exact> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::drawTool; }
    const QString& tooltip(const Translation& texts) const override;

protected:
    std::shared_ptr<PenLineDrawable> buildPrototype() override;
    void copyStyle(const PenLineDrawable& from, PenLineDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return false; }
};

} // namespace vandrel
