/*
 * Joins a pad, two sliders and a channel field around one private colour item. The controls write
 * to copy_, and its notification both refreshes them and calls onChanged_, so no control needs to
 * know another. The display format comes from the window and is followed separately, without
 * touching the colour.
 */
#include "presentation/widgets/color_editor.h"

#include "presentation/widgets/color_driver_field.h"
#include "presentation/widgets/color_format_drop_down_field.h"
#include "presentation/widgets/color_sliders.h"
#include "presentation/widgets/context_follower.h"
#include "presentation/widgets/tools_access.h"

#include <QVBoxLayout>

namespace vandrel {

// The item must not be null, as it is cloned before anything else.
ColorEditor::ColorEditor(const std::shared_ptr<ColorItem>& item, std::function<void(ColorItem&)> onChanged,
                         QWidget* parent)
    : QWidget(parent), copy_(item->clone()), onChanged_(std::move(onChanged))
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    pad_ = new ColorSlider2D(copy_, [this](double s, double b) {
        copy_->setSaturation(s);
        copy_->setBrightness(b);
    }, this);
    pad_->setFixedSize(kWidth, kWidth);
    hue_ = new ColorHueSlider(copy_, [this](double h) { copy_->setHue(h); }, this);
    hue_->setFixedSize(kWidth, 18);
    alpha_ = new ColorAlphaSlider(copy_, [this](double a) { copy_->setAlpha(a); }, this);
    alpha_->setFixedSize(kWidth, 18);
    field_ = new ColorDriverField(copy_, ColorFormat::of(ToolsAccess(parent).currentFormat()),
                                  new ColorFormatDropDownField(this), this);
    column->addWidget(pad_);
    column->addWidget(hue_);
    column->addWidget(alpha_);
    column->addWidget(field_);
    // One subscription reports changes from the sliders and from the text boxes alike, so the
    // controls need no callback to the owner.
    watch_ = ScopedSubscription(copy_->addListener(VoidCallback([this] {
        if (onChanged_)
            onChanged_(*copy_);
    })));
    // Another format replaces the channel boxes; the sliders keep their state.
    new ContextFollower<ColorFormatType>(
        this, [](QWidget* context) { return ToolsAccess(context).colorFormatType(); },
        [this](const ColorFormatType& type) { field_->setInputs(copy_, ColorFormat::of(type)); },
        ColorFormatType::rgb255);
}

ColorEditor::~ColorEditor()
{
    // The subscription ends before the item it listens to is disposed, so disposing cannot call
    // onChanged_ through it.
    watch_.reset();
    copy_->dispose();
}

} // namespace vandrel
