/*
 * Shows a brush's preview with a button over it that fades in on hover and opens the image dialog.
 * A press runs pick(), which hands the dialog action and copies of the brush and the callback to a
 * coroutine; that coroutine waits for the answer and stores the path. The preview and the stored
 * path share the same brush object.
 */
#include "presentation/widgets/image_brush_field.h"

#include "app/app_configuration.h"
#include "core/logger.h"
#include "core/views/inherited_value.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/brush_preview.h"
#include "presentation/widgets/control_support.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>

namespace vandrel {

namespace {

// The parameters are taken by value because the coroutine keeps them in its own frame while the
// dialog is open; references could dangle once pick() returns or the field is destroyed.
QCoro::Task<void> pickInto(std::shared_ptr<PickImageDialogAction> action, QString title,
                           std::shared_ptr<ImageBrush> brush, std::function<void(const QString&)> apply)
{
    try {
        SelectImageActionParams params;
        params.dialogTitle = std::move(title);
        const std::optional<QString> path = co_await action->call(std::move(params));
        if (!path)
            co_return; // cancelled: the brush stays as it is
        // Without a callback the path is written straight to the brush, past whatever undo
        // handling a callback would add.
        if (apply)
            apply(*path);
        else
            brush->setImagePath(*path);
    } catch (const std::exception& e) {
        Logger::w(std::string("Picking an image failed: ") + e.what());
    }
}

} // namespace

ImageBrushField::ImageBrushField(std::shared_ptr<ImageBrush> brush, std::function<void(const QString&)> applyPath,
                                 QWidget* parent)
    : BaseField(parent), brush_(std::move(brush)), applyPath_(std::move(applyPath)),
      preview_(new BrushPreview(brush_)), button_(new AppButton(AppButtonType::outline)),
      opacity_(new QGraphicsOpacityEffect(button_))
{
    BaseFieldTheme square;
    square.height = 200;
    setBaseTheme(square);
    auto* stack = new QWidget;
    auto* grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    // Both widgets share one grid cell, and the button, added second, lies on top of the preview.
    grid->addWidget(preview_, 0, 0);
    grid->addWidget(button_, 0, 0);
    contentLayout()->addWidget(stack);
    button_->setText(textsOf(parent).panel.brush.selectImageButton);
    button_->setOnPressed([this] { pick(); });
    // Zero opacity stops the button from being drawn but not from taking clicks, so a press works
    // before the fade has finished.
    opacity_->setOpacity(0.0);
    button_->setGraphicsEffect(opacity_);
    fade_.setDuration(kFadeMs);
    connect(&fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { opacity_->setOpacity(v.toDouble()); });
}

void ImageBrushField::restyle()
{
    BaseField::restyle();
    if (auto* label = qobject_cast<QLabel*>(button_->child()))
        label->setText(textsOf(this).panel.brush.selectImageButton);
}

double ImageBrushField::buttonOpacity() const
{
    return opacity_->opacity();
}

void ImageBrushField::onStatesChanged()
{
    const double target = states().has(WidgetState::hovered) ? 0.5 : 0.0;
    // A state change that leaves the target as it was must not restart a running fade, which would
    // stretch it out.
    if (fade_.endValue().toDouble() == target && fade_.state() == QAbstractAnimation::Running)
        return;
    fade_.stop();
    // Starting from the current opacity avoids a jump when the pointer turns back midway: leaving
    // at 0.3 fades from 0.3 to 0.
    fade_.setStartValue(opacity_->opacity());
    fade_.setEndValue(target);
    fade_.start();
}

void ImageBrushField::pick()
{
    auto* provider = InheritedValue<IAppConfiguration>::of(this);
    if (!provider)
        return;
    // The task is dropped on purpose, as the coroutine goes on without it. This try covers
    // failures in reaching the action; those while the dialog runs are caught inside pickInto.
    try {
        (void)pickInto(provider->value().actionProvider().file().pickImageDialog(),
                       textsOf(this).panel.brush.selectImageButton, brush_, applyPath_);
    } catch (const std::exception& e) {
        Logger::w(std::string("Picking an image failed: ") + e.what());
    }
}

} // namespace vandrel
