#pragma once

#include "draw/drawables/bullet_drawable.h"
#include "presentation/screens/editor/tools/base/create_tool_controller.h"

namespace vandrel {

// Numbered bullets: each new one takes the number after its template's, or, without a template, the
// window's next counter value. A toolbar pick styles the first new bullet like the last one placed, then
// forgets it.
class BulletToolController final : public CreateToolFor<BulletDrawable, KindMatch::exact> {
public:
    using CreateToolFor::CreateToolFor;

    AppVectorAsset toolIconAsset() const override { return AppVectorAsset::noteTool; }
    const QString& tooltip(const Translation& texts) const override;

    // The number of the next bullet, as decimal text: the template's number plus one, or else the
    // window's counter advanced by one.
    QString getNextBulletNumber();

protected:
    std::shared_ptr<BulletDrawable> buildPrototype() override;
    void copyStyle(const BulletDrawable& from, BulletDrawable& to) const override;
    bool forgetsTemplateOnPick() const override { return true; }
};

} // namespace vandrel
