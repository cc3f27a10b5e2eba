#pragma once

#include "entities/rect_int.h"
#include "presentation/screens/capture/controller/crop_item_base.h"

namespace vandrel {

// A region of the screenshot that becomes one PNG file: an integer rectangle (right and bottom
// exclusive) with eight handles, four corners and four edge centres. There is no handle that moves
// the whole region: a press inside it, away from every handle, starts a new one.
class RectCropItem : public CropItemBase {
public:
    RectCropItem(CropItemCounters& counters, const RectInt& rect);

    CropItemType type() const override { return CropItemType::rect; }

    RectInt& rect() { return rect_; }
    const RectInt& rect() const { return rect_; }
    // The rectangle when the current drag began.
    const RectInt& startRect() const { return startRect_; }

    // In hit-test order.
    CropItemControl& topLeft() const { return *controls()[0]; }
    CropItemControl& topRight() const { return *controls()[1]; }
    CropItemControl& bottomLeft() const { return *controls()[2]; }
    CropItemControl& bottomRight() const { return *controls()[3]; }
    CropItemControl& centerLeft() const { return *controls()[4]; }
    CropItemControl& centerRight() const { return *controls()[5]; }
    CropItemControl& centerTop() const { return *controls()[6]; }
    CropItemControl& centerBottom() const { return *controls()[7]; }

    // The rectangle the views draw at snap value s: startRect interpolated toward rect.
    RectInt displayed(double s) const { return startRect_.lerp(rect_, s); }

private:
    // A handle whose own point is `point` of the current rectangle and whose drag gives the
    // rectangle `span` of the pointer.
    void addHandle(PointInt (RectInt::*point)() const, RectInt (RectCropItem::*span)(const PointInt&) const);

    RectInt dragTopLeft(const PointInt& pointer) const;
    RectInt dragTopRight(const PointInt& pointer) const;
    RectInt dragBottomLeft(const PointInt& pointer) const;
    RectInt dragBottomRight(const PointInt& pointer) const;
    RectInt dragLeft(const PointInt& pointer) const;
    RectInt dragRight(const PointInt& pointer) const;
    RectInt dragTop(const PointInt& pointer) const;
    RectInt dragBottom(const PointInt& pointer) const;

    RectInt rect_;
    RectInt startRect_;
};

} // namespace vandrel
