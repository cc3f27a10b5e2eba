/*
 * Lays out the crop tool's apply button and ties it to the tool: a press calls apply(), and
 * changes of the working crop re-run refresh(), which asks canApply() whether the button is
 * enabled.
 */
#include "presentation/screens/editor/tools/crop_apply_part.h"

#include "draw/modes/draw_mode_image.h"
#include "presentation/common/translation.h"
#include "presentation/screens/editor/tools/crop_tool_controller.h"
#include "presentation/widgets/app_button.h"

#include <QVBoxLayout>

namespace vandrel {

CropApplyPart::CropApplyPart(std::shared_ptr<CropToolController> tool, const Translation& texts, QWidget* parent)
    : QWidget(parent), tool_(std::move(tool)), button_(new AppButton(AppButtonType::primary, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    layout->addSpacing(6);
    layout->addWidget(button_);
    button_->setText(texts.editor.inspector.applyButton);
    button_->setOnPressed([this] { tool_->apply(); });
    // Without an image mode there is no crop to listen to, and canApply() is false, so the button
    // starts disabled.
    if (const auto& mode = tool_->imageMode())
        cropSubscription_ = ScopedSubscription(mode->cropObs().addListener([this] { refresh(); }));
    refresh();
}

void CropApplyPart::refresh()
{
    button_->setEnabled(tool_->canApply());
}

} // namespace vandrel
