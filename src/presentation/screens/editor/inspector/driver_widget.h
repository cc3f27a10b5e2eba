#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/models/driver.h"

#include <QWidget>

#include <memory>

namespace vandrel {

// The editing view of one driver, chosen by the driver's kind; derived kinds are tested before the
// kinds they derive from. A kind without a view gives an empty widget and the debug line
// "Unknown driver: " with the driver's type.
//
//     layout->addWidget(buildDriverView(node->drivers().front(), controller, panel));
QWidget* buildDriverView(const std::shared_ptr<DriverBase>& driver, DrawController* controller, QWidget* parent);

// Whether buildDriverView has a view for the driver's kind.
bool hasDriverView(const DriverBase& driver);

// A driver view that needs a least width to show its values whole (the names of its choices): the
// inspector puts the views of a row that cannot give it that much one under the other.
class WidthNeedingView {
public:
    virtual ~WidthNeedingView() = default;
    virtual int neededWidth() const = 0;
};

} // namespace vandrel
