#include "presentation/screens/capture/items/rect_crop_item.h"

#include "presentation/screens/capture/controller/crop_item_controller.h"

#include <algorithm>

namespace vandrel {

RectCropItem::RectCropItem(CropItemCounters& counters, const RectInt& rect)
    : CropItemBase(counters, "RectCropItem"), rect_(rect.copy()), startRect_(rect.copy())
{
    follow(rect_);
    addHandle(&RectInt::topLeft, &RectCropItem::dragTopLeft);
    addHandle(&RectInt::topRight, &RectCropItem::dragTopRight);
    addHandle(&RectInt::bottomLeft, &RectCropItem::dragBottomLeft);
    addHandle(&RectInt::bottomRight, &RectCropItem::dragBottomRight);
    addHandle(&RectInt::centerLeft, &RectCropItem::dragLeft);
    addHandle(&RectInt::centerRight, &RectCropItem::dragRight);
    addHandle(&RectInt::centerTop, &RectCropItem::dragTop);
    addHandle(&RectInt::centerBottom, &RectCropItem::dragBottom);
}

void RectCropItem::addHandle(PointInt (RectInt::*point)() const, RectInt (RectCropItem::*span)(const PointInt&) const)
{
    addControl([this, point](const PointInt& position) { return (rect_.*point)().distance(position); },
               [this, span](CropItemController& controller) {
                   rect_.set(controller.reachingScreenEnd((this->*span)(controller.pointerPosition())));
               },
               [this](CropItemController&) { startRect_.set(rect_); });
}

// Corners span the pointer and the opposite corner of the rectangle the drag began with.
RectInt RectCropItem::dragTopLeft(const PointInt& pointer) const
{
    return RectInt::fromPoints(pointer, startRect_.bottomRight());
}

RectInt RectCropItem::dragTopRight(const PointInt& pointer) const
{
    return RectInt::fromPoints(startRect_.bottomLeft(), pointer);
}

RectInt RectCropItem::dragBottomLeft(const PointInt& pointer) const
{
    return RectInt::fromPoints(pointer, startRect_.topRight());
}

RectInt RectCropItem::dragBottomRight(const PointInt& pointer) const
{
    return RectInt::fromPoints(startRect_.topLeft(), pointer);
}

// Edges: the fixed edge of the start rectangle and the pointer's coordinate, in order; the other two
// edges stay.
RectInt RectCropItem::dragLeft(const PointInt& pointer) const
{
    const std::int64_t anchor = startRect_.right();
    return RectInt(std::min(anchor, pointer.x()), rect_.top(), std::max(anchor, pointer.x()), rect_.bottom());
}

RectInt RectCropItem::dragRight(const PointInt& pointer) const
{
    const std::int64_t anchor = startRect_.left();
    return RectInt(std::min(anchor, pointer.x()), rect_.top(), std::max(anchor, pointer.x()), rect_.bottom());
}

RectInt RectCropItem::dragTop(const PointInt& pointer) const
{
    const std::int64_t anchor = startRect_.bottom();
    return RectInt(rect_.left(), std::min(anchor, pointer.y()), rect_.right(), std::max(anchor, pointer.y()));
}

RectInt RectCropItem::dragBottom(const PointInt& pointer) const
{
    const std::int64_t anchor = startRect_.top();
    return RectInt(rect_.left(), std::min(anchor, pointer.y()), rect_.right(), std::max(anchor, pointer.y()));
}

} // namespace vandrel
