#pragma once

#include "draw/drawables/drawable_drivers.h"
#include "draw/models/driver.h"

#include <QMarginsF>

#include <memory>
#include <vector>

namespace vandrel {

class FrameDrawable;
class RectangleShapeDrawable;

// The band the page's frame leaves around its content.
class MarginDriver final : public Driver<QMarginsF> {
public:
    explicit MarginDriver(const std::shared_ptr<FrameDrawable>& frame);
};

// The page frame's size. Unlike a placed node's size it is always active (the frame has no parent).
// Like the margin, it refuses a value that would leave the background without finite sides.
class FrameSizeDriver final : public SizeDriver {
public:
    explicit FrameSizeDriver(const std::shared_ptr<FrameDrawable>& frame);
};

// The fill of the frame's background, shown apart from the decoration's fill.
class BackgroundFillPainterDriver final : public FillPainterDriver {
public:
    explicit BackgroundFillPainterDriver(const std::shared_ptr<RectangleShapeDrawable>& background);
};

// The corner radius of the frame's background.
class BackgroundBorderRadiusDriver final : public Driver<double> {
public:
    explicit BackgroundBorderRadiusDriver(const std::shared_ptr<RectangleShapeDrawable>& background);
};

// What the options panel shows for the page while nothing is selected, in this order: the frame's
// size; its decoration's fill, stroke (with the stroke position offered), effects and corner radius
// around the margin; its background's fill and corner radius. The drivers edit the frame, decoration
// and background they are built over.
std::vector<std::shared_ptr<DriverBase>> buildDecorationDrivers(const std::shared_ptr<FrameDrawable>& frame);

} // namespace vandrel
