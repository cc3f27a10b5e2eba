/*
 * Stacks the image field and the views of the brush's drivers in a column. A picked file is
 * written to the brush's path driver through a copy of the editor's edits, while the driver views
 * come from the builder, which receives the controller directly.
 */
#include "presentation/widgets/image_brush_editor.h"

#include "presentation/widgets/brush_drivers.h"
#include "presentation/widgets/image_brush_field.h"
#include "presentation/widgets/image_fit_mode_field.h"

#include <QVBoxLayout>

namespace vandrel {

QWidget* brushDriverView(const std::shared_ptr<DriverBase>& driver, DrawController* controller, QWidget* parent)
{
    if (auto fit = std::dynamic_pointer_cast<Driver<ImageFitMode>>(driver))
        return new ImageFitModeDriverView(std::move(fit), controller, parent);
    // Null makes the editor leave this driver out.
    return nullptr;
}

ImageBrushEditor::ImageBrushEditor(std::shared_ptr<ImageBrush> brush, DrawController* controller, QWidget* parent,
                                   DriverViewBuilder views)
    : QWidget(parent), brush_(std::move(brush)), edits_(controller)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    // The dialog may answer after the editor is gone: the callback holds copies, not the editor.
    field_ = new ImageBrushField(
        brush_,
        [edits = edits_, path = imagePathDriver(brush_)](const QString& file) { edits.set(path, std::optional(file)); },
        this);
    field_->setFixedSize(field_->sizeHint());
    column->addWidget(field_);
    // Drivers without a view take no place in views_, so its indexes can differ from those of
    // drivers(): if the second of three has none, the third one's view is at index 1.
    for (const std::shared_ptr<DriverBase>& driver : brush_->drivers())
        if (QWidget* view = views ? views(driver, controller, this) : nullptr) {
            column->addWidget(view);
            views_.push_back(view);
        }
}

} // namespace vandrel
