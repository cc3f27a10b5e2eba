/*
 * Provides the drivers that edit the page frame, its decoration and its background, and gathers
 * them into one list. The margin and size drivers each install a check that weighs the new value
 * against the frame's current other value, so the sum stays finite whichever of the two is edited.
 */
#include "presentation/screens/editor/tools/page_frame_drivers.h"

#include "draw/drawables/drawable_drivers.h"
#include "draw/drawables/driver_effects_group.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/drawables/rectangle_shape_drawable.h"

#include <cmath>

namespace vandrel {

namespace {

// Whether the background, the size grown by the margin, has finite sides.
bool backgroundFinite(const QSizeF& size, const QMarginsF& margin)
{
    // The sums are tested, not the parts, because finite parts can still overflow: a width of
    // 1e308 with a left margin of 1e308 gives infinity.
    return std::isfinite(size.width() + margin.left() + margin.right()) &&
           std::isfinite(size.height() + margin.top() + margin.bottom());
}

} // namespace

MarginDriver::MarginDriver(const std::shared_ptr<FrameDrawable>& frame)
    : Driver<QMarginsF>(
          frame, [](FrameDrawable& f) { return f.margin(); }, frame->marginObs(),
          [](FrameDrawable& f, const QMarginsF& margin) { f.setMargin(margin); })
{
    acceptOnly(frame, [](FrameDrawable& f, const QMarginsF& margin) { return backgroundFinite(f.size(), margin); });
}

FrameSizeDriver::FrameSizeDriver(const std::shared_ptr<FrameDrawable>& frame) : SizeDriver(frame, nullptr)
{
    // A new size must pass two tests: placement under the frame's present matrix, and the
    // background grown by the present margin.
    acceptOnly(frame, [](FrameDrawable& f, const QSizeF& size) {
        return f.placementFinite(f.matrix(), size) && backgroundFinite(size, f.margin());
    });
}

// Behaves as a plain FillPainterDriver; the separate type is what tells it from the decoration's
// fill driver in the same list.
BackgroundFillPainterDriver::BackgroundFillPainterDriver(const std::shared_ptr<RectangleShapeDrawable>& background)
    : FillPainterDriver(background)
{
}

BackgroundBorderRadiusDriver::BackgroundBorderRadiusDriver(const std::shared_ptr<RectangleShapeDrawable>& background)
    : Driver<double>(
          background, [](RectangleShapeDrawable& r) { return r.borderRadius(); }, background->borderRadiusObs(),
          [](RectangleShapeDrawable& r, double radius) { r.setBorderRadius(radius); })
{
}

std::vector<std::shared_ptr<DriverBase>> buildDecorationDrivers(const std::shared_ptr<FrameDrawable>& frame)
{
    // A null frame gives an empty list; this has to come first, as the code below dereferences the
    // frame.
    if (!frame)
        return {};
    const auto& decoration = frame->decoration();
    const auto& background = frame->background();
    return {
        std::make_shared<FrameSizeDriver>(frame),
        std::make_shared<FillPainterDriver>(decoration),
        std::make_shared<StrokePainterDriver>(decoration, true),
        std::make_shared<DriverEffectsGroup>(decoration),
        std::make_shared<MarginDriver>(frame),
        std::make_shared<BorderRadiusDriver>(decoration),
        std::make_shared<BackgroundFillPainterDriver>(background),
        std::make_shared<BackgroundBorderRadiusDriver>(background),
    };
}

} // namespace vandrel
