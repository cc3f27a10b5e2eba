#pragma once

#include "draw/drawables/text_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Texts, set like the last one drawn. A finished text leaves the canvas in the mode the creation left it in.
class TextToolController final : public CreateToolFor<TextDrawable, KindMatch::exact> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::textTool; }
    const QString& tooltip(const Translation& texts) const override;

protected:
    std::shared_ptr<TextDrawable> buildPrototype() override;
    void copyStyle(const TextDrawable& from, TextDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return false; }
    bool reselectsWhenFinished() const override { return false; }
};

} // namespace vandrel
