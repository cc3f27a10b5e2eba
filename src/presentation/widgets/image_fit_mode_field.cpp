/*
 * Connects a fit mode driver and a drop-down in both directions: a choice goes through the edits
 * helper into the driver, and a notification from the driver sets the shown value again, so
 * changes made elsewhere appear too.
 */
#include "presentation/widgets/image_fit_mode_field.h"

#include "presentation/widgets/control_support.h"

namespace vandrel {

namespace {

QString fitModeName(QWidget* context, ImageFitMode mode)
{
    const ImageFitTranslation& names = textsOf(context).editor.inspector.imageFit;
    switch (mode) {
    case ImageFitMode::fit:
        return names.fit;
    case ImageFitMode::fill:
        return names.fill;
    case ImageFitMode::tile:
        return names.tile;
    }
    // Reached only by a value outside the three enumerators, which then reads as fit.
    return names.fit;
}

} // namespace

// The base is built first, so it reads the value from the parameter before `driver_` takes it
// over. The choice callback uses `driver_` and `edits_`, which are constructed after the base, so
// it must not run during the base's construction.
ImageFitModeField::ImageFitModeField(std::shared_ptr<Driver<ImageFitMode>> driver, DrawController* controller,
                                     QWidget* parent)
    : AppDropDownField<ImageFitMode>(
          {ImageFitMode::fit, ImageFitMode::fill, ImageFitMode::tile}, driver->getValue(),
          [this](const ImageFitMode& mode) { edits_.set(driver_, mode); },
          [this](const ImageFitMode& mode, bool) { return fitModeName(this, mode); }, parent),
      driver_(std::move(driver)), edits_(controller)
{
    watch_ = ScopedSubscription(
        driver_->listenable().addListener(VoidCallback([this] { setValue(driver_->getValue()); })));
}

ImageFitModeDriverView::ImageFitModeDriverView(std::shared_ptr<Driver<ImageFitMode>> driver, DrawController* controller,
                                               QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.imageFit.mode, new ImageFitModeField(std::move(driver), controller),
                  parent)
{
    field_ = static_cast<ImageFitModeField*>(child());
}

} // namespace vandrel
