#include "presentation/screens/capture/items/color_crop_item.h"

#include "entities/screenshot.h"
#include "presentation/screens/capture/controller/crop_item_controller.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vandrel {

namespace {

// Overlap of the insides: rectangles that only touch do not overlap.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

bool within(const QRectF& inner, const QRectF& outer)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top() &&
           inner.bottom() <= outer.bottom();
}

} // namespace

QRectF displayRectInScreenshot(const DisplayInfo& display, const std::vector<DisplayInfo>& displays)
{
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    for (const DisplayInfo& d : displays) {
        left = std::min(left, d.position.x);
        top = std::min(top, d.position.y);
    }
    return display.rect().translated(-static_cast<double>(left), -static_cast<double>(top));
}

ColorCropItem::ColorCropItem(CropItemCounters& counters, const PointInt& point)
    : CropItemBase(counters, "ColorCropItem"), point_(point.x(), point.y()), startPoint_(point.x(), point.y())
{
    follow(point_);
    addControl([this](const PointInt& position) { return point_.distance(position); },
               [this](CropItemController& controller) {
                   point_.set(controller.pointerPosition());
                   placeLabel(controller.screenshot(), controller.cropItemList());
               },
               [this](CropItemController&) { startPoint_.set(point_); });
}

QRectF ColorCropItem::rectAt(LabelAlignment alignment) const
{
    const double x = static_cast<double>(point_.x()), y = static_cast<double>(point_.y());
    const double left = alignment.x < 0 ? x - kLabelWidth : alignment.x > 0 ? x : x - kLabelWidth / 2;
    const double top = alignment.y < 0 ? y - kLabelHeight : y;
    return QRectF(left, top, kLabelWidth, kLabelHeight);
}

QPointF ColorCropItem::displayed(double s) const
{
    const PointReal p = startPoint_.lerp(point_, s);
    return QPointF(p.x(), p.y());
}

void ColorCropItem::placeLabel(const Screenshot* screenshot, const std::vector<CropItemPtr>& items)
{
    std::optional<QRectF> display;
    if (screenshot) {
        const std::vector<DisplayInfo>& displays = screenshot->displays();
        for (const DisplayInfo& d : displays) {
            const QRectF r = displayRectInScreenshot(d, displays);
            const double x = static_cast<double>(point_.x()), y = static_cast<double>(point_.y());
            if (x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom()) {
                display = r;
                break;
            }
        }
    }
    LabelAlignment fallback = alignment_;
    constexpr std::array<LabelAlignment, 4> corners = {LabelAlignment::topLeft(), LabelAlignment::topRight(),
                                                       LabelAlignment::bottomLeft(), LabelAlignment::bottomRight()};
    for (const LabelAlignment corner : corners) {
        const QRectF candidate = rectAt(corner);
        if (display) {
            if (!within(candidate, *display))
                continue;
            fallback = corner;
        }
        bool free = true;
        for (const CropItemPtr& other : items) {
            if (other.get() == this || other->type() != CropItemType::color || other->isRemoved())
                continue;
            if (overlaps(candidate, static_cast<const ColorCropItem&>(*other).rect())) {
                free = false;
                break;
            }
        }
        if (free) {
            setAlignment(corner);
            return;
        }
    }
    setAlignment(fallback);
}

void ColorCropItem::setAlignment(LabelAlignment alignment)
{
    if (alignment_ == alignment)
        return;
    alignment_ = alignment;
    notifyListeners();
}

} // namespace vandrel
