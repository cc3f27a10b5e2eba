#pragma once

#include "layout/layout_configuration.h"
#include "layout/layout_constraints.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vandrel {

// A rectangle of whole pixels; a negative width or height becomes 0.
struct LayoutRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    LayoutRect() = default;
    LayoutRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
        : left(left), top(top), width(width < 0 ? 0 : width), height(height < 0 ? 0 : height)
    {
    }
    std::int64_t extent(Axis axis) const { return axis == Axis::horizontal ? width : height; }
    bool operator==(const LayoutRect&) const = default;
};

// The arithmetic of the docking layout: constraints of groups from those of their panels, whole-
// pixel rectangles for every node of a tree, separator drags and the tree edits of a drop. It holds
// no widgets; the layout stack owns one and asks it for positions on every pass.
//
// Sizes are reals; +infinity marks an unset size or an unbounded maximum. Reals become whole
// numbers by truncation toward zero; max and min let a NaN win.
class LayoutStackMath {
public:
    // The panels by id. The map does not own them: whoever fills it keeps them alive or removes
    // them first.
    using Panels = std::map<std::string, const ILayoutPanel*, std::less<>>;
    using Deltas = std::map<std::size_t, double>;

    explicit LayoutStackMath(Panels panels = {}) : panels_(std::move(panels)) {}

    Panels& panels() { return panels_; }
    const Panels& panels() const { return panels_; }

    // The place the last pass gave the node.
    std::optional<LayoutRect> positionOf(const ILayoutConfiguration& node) const;

    LayoutConstraintsResult calcConstraints(const ILayoutConfiguration& node, Axis axis) const;
    // The size the node asks for along the axis; +infinity when unset.
    double calcSize(const ILayoutConfiguration& node, Axis axis) const;
    // Places the node and its subtree in the rectangle, records every place and writes each item's
    // extents into its sizes. A pass over a root forgets the places of the one before.
    void calcPositions(const LayoutNodePtr& node, LayoutRect rectangle);
    bool canChangeSize(const ILayoutConfiguration& node, Axis axis) const;
    // Spreads `delta` over the children from `index` on (toward higher indices when `forward`),
    // each as far as its limits allow; only children that change are in the result.
    Deltas calcDragDelta(const LayoutConfigurationGroup& group, std::int64_t index, bool forward, double delta) const;
    // Changes the stored sizes of the node by `delta` along the axis.
    void resizeChild(const LayoutNodePtr& node, Axis axis, double delta);

    // The tidying after a drop: empty groups go, a group holding one item gives way to the item,
    // and a chain of single groups collapses. The root is never removed or collapsed.
    static void checkConfiguration(LayoutConfigurationGroup* group);
    static void checkGroup(LayoutConfigurationGroup& group);

    // --- edits of the stack: separator drags and drops ---

    // The separator in front of child `index` moved by `delta` along the group's axis; the group's
    // total extent stays the same.
    void onDragMove(LayoutConfigurationGroup& group, std::int64_t index, double delta);
    // Whether the item may be inserted among the group's children.
    bool canDragToEdge(const LayoutConfigurationGroup& group, const LayoutConfigurationItem& item) const;
    // Inserts the item at `index` of the group; the neighbours give it room.
    void onDragToEdge(LayoutConfigurationGroup& group, const LayoutItemPtr& item, MainAxisAlignment alignment,
                      std::int64_t index);
    // Whether the item may share the target's place.
    bool canDragInside(const LayoutConfigurationItem& target, const LayoutConfigurationItem& item) const;
    // Puts the item and the target into a new group in the target's place (the item first when
    // `first`); `axis` is the axis of the target's group.
    void onDragInside(const LayoutItemPtr& target, const LayoutItemPtr& item, MainAxisAlignment alignment, bool first,
                      Axis axis);

private:
    using Positions = std::map<std::weak_ptr<const ILayoutConfiguration>, LayoutRect, std::owner_less<>>;

    // A share of `free` for a newcomer of preferred size `preferred` beside neighbours that prefer
    // `othersPreferred`, kept within [min, max] and always finite.
    static double shareOf(const LayoutConstraintsResult& newcomer, double othersPreferred, double free);

    Panels panels_;
    Positions positions_;
};

} // namespace vandrel
