#pragma once

#include "core/observable.h"
#include "draw/common/draw_enums.h"
#include "draw/models/driver.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/driver_edits.h"
#include "presentation/widgets/driver_group.h"

#include <memory>

namespace vandrel {

// The drop-down of an image brush's fit mode (fit, fill, tile) over its driver: it shows the mode
// the driver holds and writes a choice through it as one undo step.
class ImageFitModeField : public AppDropDownField<ImageFitMode> {
public:
    ImageFitModeField(std::shared_ptr<Driver<ImageFitMode>> driver, DrawController* controller,
                      QWidget* parent = nullptr);

    const std::shared_ptr<Driver<ImageFitMode>>& driver() const { return driver_; }

private:
    std::shared_ptr<Driver<ImageFitMode>> driver_;
    DriverEdits edits_;
    ScopedSubscription watch_;
};

// The fit mode as the image brush editor shows it: the drop-down under its title, "Fit mode".
class ImageFitModeDriverView : public DriverGroup {
public:
    ImageFitModeDriverView(std::shared_ptr<Driver<ImageFitMode>> driver, DrawController* controller,
                           QWidget* parent = nullptr);

    ImageFitModeField* field() const { return field_; }

private:
    ImageFitModeField* field_;
};

} // namespace vandrel
