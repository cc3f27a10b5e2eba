#pragma once

#include "draw/models/driver.h"

#include <QMarginsF>

#include <memory>
#include <vector>

namespace vandrel {

class FrameDrawable;

// The band the page's frame leaves around its content.
class MarginDriver final : public Driver<QMarginsF> {
public:
    explicit MarginDriver(const std::shared_ptr<FrameDrawable>& frame);
};

// What the options panel shows for the page while nothing is selected, in this order: the frame's
// size; its decoration's fill, stroke (with the stroke position offered), effects and corner radius
// around the margin; its background's fill and corner radius. The drivers edit the frame, decoration
// and background they are built over.
std::vector<std::shared_ptr<DriverBase>> buildDecorationDrivers(const std::shared_ptr<FrameDrawable>& frame);

} // namespace vandrel
