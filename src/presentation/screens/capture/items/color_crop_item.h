#pragma once

#include "entities/display_info.h"
#include "presentation/screens/capture/controller/crop_item_base.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace vandrel {

class Screenshot;

// Where a colour label lies beside its point: each component -1, 0 or 1 (left or top, centre,
// right or bottom).
struct LabelAlignment {
    int x = 0;
    int y = 1;

    static constexpr LabelAlignment topLeft() { return {-1, -1}; }
    static constexpr LabelAlignment topRight() { return {1, -1}; }
    static constexpr LabelAlignment bottomLeft() { return {-1, 1}; }
    static constexpr LabelAlignment bottomRight() { return {1, 1}; }
    static constexpr LabelAlignment bottomCenter() { return {0, 1}; }

    bool operator==(const LabelAlignment&) const = default;
};

// A display's rectangle in screenshot pixels: the desktop rectangle less the smallest left and the
// smallest top of all displays (the screenshot's pixel (0, 0) lies there).
QRectF displayRectInScreenshot(const DisplayInfo& display, const std::vector<DisplayInfo>& displays);

// A picked colour: one point of the screenshot with one handle, and a label placed at a corner
// around the point so that it stays on the point's display and clear of the other picks' labels.
class ColorCropItem : public CropItemBase {
public:
    // The nominal label size used for placing it.
    static constexpr double kLabelWidth = 200.0;
    static constexpr double kLabelHeight = 100.0;

    ColorCropItem(CropItemCounters& counters, const PointInt& point);

    CropItemType type() const override { return CropItemType::color; }

    PointInt& point() { return point_; }
    const PointInt& point() const { return point_; }
    const PointInt& startPoint() const { return startPoint_; }
    LabelAlignment alignment() const { return alignment_; }
    CropItemControl& control() const { return *controls()[0]; }

    // The nominal label rectangle at the current alignment.
    QRectF rect() const { return rectAt(alignment_); }
    QRectF rectAt(LabelAlignment alignment) const;

    // The point the view draws at snap value s, unrounded.
    QPointF displayed(double s) const;

    // Picks the label's corner for the current point (run by every drag update).
    void placeLabel(const Screenshot* screenshot, const std::vector<CropItemPtr>& items);

private:
    void setAlignment(LabelAlignment alignment);

    PointInt point_;
    PointInt startPoint_;
    LabelAlignment alignment_ = LabelAlignment::bottomCenter();
};

} // namespace vandrel
