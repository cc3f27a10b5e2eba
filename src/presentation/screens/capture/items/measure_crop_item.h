#pragma once

#include "entities/line.h"
#include "presentation/screens/capture/controller/crop_item_base.h"

namespace vandrel {

// A measuring line between two points, labelled with its length. Handles: each end, and the line
// itself (which moves both ends and loses to an end within reach). Holding Shift while an end is
// dragged snaps the line to multiples of 15 degrees around the other end. Measuring lines are not
// part of the capture's output.
class MeasureCropItem : public CropItemBase {
public:
    MeasureCropItem(CropItemCounters& counters, const PointInt& a, const PointInt& b);

    CropItemType type() const override { return CropItemType::measure; }

    LineInt& line() { return line_; }
    const LineInt& line() const { return line_; }
    const LineInt& startLine() const { return startLine_; }
    CropItemControl& a() const { return *controls()[0]; }
    CropItemControl& b() const { return *controls()[1]; }
    CropItemControl& lineControl() const { return *controls()[2]; }

    // The line the views draw at snap value s, unrounded.
    LineReal displayed(double s) const { return startLine_.lerp(line_, s); }

    // Where a dragged end goes with the other end fixed: the pointer, or with Shift held the point at
    // the pointer's distance from `other` in the nearest multiple of 15 degrees.
    static PointInt getEndPosition(const CropItemController& controller, const PointInt& other);

private:
    LineInt line_;
    LineInt startLine_;
};

} // namespace vandrel
