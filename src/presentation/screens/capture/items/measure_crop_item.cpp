#include "presentation/screens/capture/items/measure_crop_item.h"

#include "presentation/screens/capture/controller/crop_item_controller.h"

#include <cmath>
#include <numbers>

namespace vandrel {

namespace {
constexpr double kSnapStep = std::numbers::pi / 12;
// The line handle catches presses within 15 of the segment (the hit radius less this).
constexpr double kLineHandleOffset = 5.0;
} // namespace

MeasureCropItem::MeasureCropItem(CropItemCounters& counters, const PointInt& a, const PointInt& b)
    : CropItemBase(counters, "MeasureCropItem"), line_(a.x(), a.y(), b.x(), b.y()),
      startLine_(a.x(), a.y(), b.x(), b.y())
{
    follow(line_);
    const auto start = [this](CropItemController&) { startLine_.set(line_); };
    addControl([this](const PointInt& p) { return line_.a().distance(p); },
               [this](CropItemController& c) { line_.a().set(getEndPosition(c, line_.b().copy())); }, start);
    addControl([this](const PointInt& p) { return line_.b().distance(p); },
               [this](CropItemController& c) { line_.b().set(getEndPosition(c, line_.a().copy())); }, start);
    addControl([this](const PointInt& p) { return line_.distanceToPoint(p) + kLineHandleOffset; },
               [this](CropItemController& c) {
                   const std::int64_t dx = c.pointerPosition().x() - c.downPosition().x();
                   const std::int64_t dy = c.pointerPosition().y() - c.downPosition().y();
                   line_.a().set(startLine_.a().x() + dx, startLine_.a().y() + dy);
                   line_.b().set(startLine_.b().x() + dx, startLine_.b().y() + dy);
               },
               start, -1);
}

PointInt MeasureCropItem::getEndPosition(const CropItemController& controller, const PointInt& other)
{
    const PointInt& p = controller.pointerPosition();
    if (!controller.isShiftPressed())
        return p.copy();
    const double d = p.distance(other);
    if (!(d > 0.0))
        return p.copy();
    const double angle = std::atan2(static_cast<double>(p.y() - other.y()), static_cast<double>(p.x() - other.x()));
    const double theta = std::round(angle / kSnapStep) * kSnapStep;
    return PointInt(static_cast<std::int64_t>(std::round(static_cast<double>(other.x()) + std::cos(theta) * d)),
                    static_cast<std::int64_t>(std::round(static_cast<double>(other.y()) + std::sin(theta) * d)));
}

} // namespace vandrel
