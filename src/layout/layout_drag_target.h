#pragma once

#include "layout/layout_configuration.h"
#include "layout/layout_stack_math.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vandrel {

// The kinds of drop zone. Wide ones are the inside zones, twice as thick.
enum class LayoutDragTargetAlignment {
    top,
    topInside,
    bottom,
    bottomInside,
    left,
    leftInside,
    right,
    rightInside,
    horizontal,
    vertical,
};

const char* name(LayoutDragTargetAlignment alignment);
bool isWide(LayoutDragTargetAlignment alignment);

// One drop zone over the stack: where it lies, which dragged items it takes and the tree edit a
// drop runs. Zones are plain data, made anew with every pass; the stack shows them.
struct LayoutDragTarget {
    // The zone thickness; doubled for wide zones.
    static constexpr double thickness = 32.0;

    LayoutDragTargetAlignment alignment = LayoutDragTargetAlignment::top;
    // The opposite of the group's axis for edge zones; the item's group axis for inside zones.
    Axis axis = Axis::horizontal;
    std::function<bool(const LayoutConfigurationItem& dragged)> canAccept;
    std::function<void(const LayoutItemPtr& dragged, MainAxisAlignment alignment)> accept;
    // Separator zones whose children in front can change size carry a resize band; it reports the
    // pointer's movement across the line.
    std::function<void(double delta)> onDrag;
    QRectF rect;

    // The zone rectangle for a child's rectangle.
    static QRectF calculateRect(const LayoutRect& child, LayoutDragTargetAlignment alignment);
    // The resize band: `size` thick, centred across the zone and as long as it.
    QRectF bandRect(double size) const;
    // The direction of the separator line: vertical for a `vertical` zone, else horizontal.
    Axis lineAxis() const { return alignment == LayoutDragTargetAlignment::vertical ? Axis::vertical : Axis::horizontal; }
};

// Every zone of the laid-out tree, lowest layer first: the inside zones of every item, then the
// edge layer (for each group, the layers of its child groups, then its own zones). The actions run
// on `math`, which must outlive the zones.
std::vector<LayoutDragTarget> buildDragTargets(LayoutStackMath& math, const LayoutConfigurationPtr& configuration);

// The topmost zone under the point that takes the dragged item.
std::optional<std::size_t> findDragTarget(const std::vector<LayoutDragTarget>& targets, QPointF point,
                                          const LayoutConfigurationItem& dragged);

} // namespace vandrel
