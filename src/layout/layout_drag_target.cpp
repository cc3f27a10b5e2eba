/*
 * Turns the laid-out tree into a flat list of drop zones and finds the zone under a pointer.
 * buildDragTargets first adds the inside zones of the items, then the edge zones group by group,
 * and findDragTarget searches that list from the back, so the order of insertion is the stacking
 * order. Each zone carries closures that ask the stack math whether a drop fits and then run the
 * edit. The closures keep child indexes as they were at build time, so the list belongs to one
 * state of the tree.
 */
#include "layout/layout_drag_target.h"

#include <algorithm>

namespace vandrel {

namespace {

using Alignment = LayoutDragTargetAlignment;

// Zones hold their nodes weakly: a zone outliving an edit that dropped its node does nothing.
template <class T>
std::weak_ptr<T> weakOf(const std::shared_ptr<T>& node)
{
    return node;
}

LayoutDragTarget makeTarget(Alignment alignment, Axis axis, const LayoutRect& child)
{
    LayoutDragTarget target;
    target.alignment = alignment;
    target.axis = axis;
    target.rect = LayoutDragTarget::calculateRect(child, alignment);
    return target;
}

LayoutDragTarget edgeTarget(LayoutStackMath& math, const LayoutGroupPtr& group, Alignment alignment, Axis axis,
                            const LayoutRect& child, std::int64_t index)
{
    // The zone's axis is the one the dropped item will get: onDragToEdge also sets an item's axis
    // to the opposite of its group's.
    LayoutDragTarget target = makeTarget(alignment, opposite(axis), child);
    LayoutStackMath* m = &math;
    const std::weak_ptr<LayoutConfigurationGroup> weak = weakOf(group);
    target.canAccept = [m, weak](const LayoutConfigurationItem& dragged) {
        const auto g = weak.lock();
        // A group without a parent refuses every drop, so the edge zones built for the root are
        // present in the list but take nothing.
        return g && g->parent() ? m->canDragToEdge(*g, dragged) : false;
    };
    target.accept = [m, weak, index](const LayoutItemPtr& dragged, MainAxisAlignment mainAlignment) {
        if (const auto g = weak.lock())
            m->onDragToEdge(*g, dragged, mainAlignment, index);
    };
    return target;
}

// Here `first` tells onDragInside whether the dropped item goes before or after the target in the
// new pair, and `axis` is the axis of the group that holds the target.
LayoutDragTarget insideTarget(LayoutStackMath& math, const LayoutItemPtr& item, Alignment alignment, Axis axis,
                              const LayoutRect& child, bool first)
{
    LayoutDragTarget target = makeTarget(alignment, axis, child);
    LayoutStackMath* m = &math;
    const std::weak_ptr<LayoutConfigurationItem> weak = weakOf(item);
    target.canAccept = [m, weak](const LayoutConfigurationItem& dragged) {
        const auto t = weak.lock();
        return t ? m->canDragInside(*t, dragged) : false;
    };
    target.accept = [m, weak, first, axis](const LayoutItemPtr& dragged, MainAxisAlignment mainAlignment) {
        if (const auto t = weak.lock())
            m->onDragInside(t, dragged, mainAlignment, first, axis);
    };
    return target;
}

// Walks down to the items, flipping the axis at each group. The axis passed for a group is the
// opposite of its own, so its items receive the group's axis; this relies on nested groups
// alternating between row and column.
void buildDragArea(LayoutStackMath& math, const LayoutNodePtr& node, Axis axis, std::vector<LayoutDragTarget>& out)
{
    if (LayoutConfigurationGroup* group = node->asGroup()) {
        for (const LayoutNodePtr& child : group->children().peek())
            buildDragArea(math, child, opposite(axis), out);
        return;
    }
    // Only items get this far. One that the last layout pass did not place has no rectangle and so
    // gets no zones.
    const std::optional<LayoutRect> place = math.positionOf(*node);
    if (!place)
        return;
    const auto item = std::static_pointer_cast<LayoutConfigurationItem>(node);
    const bool column = axis == Axis::vertical;
    // Items of a column are split left and right, items of a row top and bottom, because an inside
    // drop shares the target's extent across its group.
    out.push_back(insideTarget(math, item, column ? Alignment::leftInside : Alignment::topInside, axis, *place, true));
    out.push_back(insideTarget(math, item, column ? Alignment::rightInside : Alignment::bottomInside, axis, *place, false));
}

void buildDragEdge(LayoutStackMath& math, const LayoutGroupPtr& group, std::vector<LayoutDragTarget>& out)
{
    // Child groups go first so that the zones of the outer group end up later in the list and win
    // where the two overlap.
    const std::vector<LayoutNodePtr> children = group->children().peek();
    for (const LayoutNodePtr& child : children)
        if (child->asGroup())
            buildDragEdge(math, std::static_pointer_cast<LayoutConfigurationGroup>(child), out);

    const Axis axis = group->axis();
    const bool row = axis == Axis::horizontal;
    const auto count = static_cast<std::int64_t>(children.size());
    // Each zone's index is the slot a dropped item would take. Three placed children give a
    // leading edge with 0, separators with 1 and 2, and a trailing edge with 3.
    for (std::int64_t i = 0; i < count; ++i) {
        const LayoutNodePtr& child = children[static_cast<std::size_t>(i)];
        const std::optional<LayoutRect> place = math.positionOf(*child);
        if (!place)
            continue;
        if (i == 0)
            out.push_back(edgeTarget(math, group, row ? Alignment::left : Alignment::top, axis, *place, 0));
        if (i >= 1) {
            LayoutDragTarget separator =
                edgeTarget(math, group, row ? Alignment::vertical : Alignment::horizontal, axis, *place, i);
            bool resizable = false;
            // One child in front with a minimum below its maximum is enough, since a drag passes
            // over fixed neighbours and reaches the next one.
            for (std::int64_t k = 0; k < i && !resizable; ++k)
                resizable = math.canChangeSize(*children[static_cast<std::size_t>(k)], axis);
            if (resizable) {
                LayoutStackMath* m = &math;
                const std::weak_ptr<LayoutConfigurationGroup> weak = group;
                // The index names the child behind the line: onDragMove resizes from i - 1
                // backward and from i forward.
                separator.onDrag = [m, weak, i](double delta) {
                    if (const auto g = weak.lock())
                        m->onDragMove(*g, i, delta);
                };
            }
            out.push_back(std::move(separator));
        }
        if (i == count - 1)
            out.push_back(edgeTarget(math, group, row ? Alignment::right : Alignment::bottom, axis, *place, i + 1));
        // These run the same inside drop as the wide zones but are half as thick, and they lie
        // above them because they come later in the list.
        if (const auto item = std::dynamic_pointer_cast<LayoutConfigurationItem>(child)) {
            out.push_back(insideTarget(math, item, row ? Alignment::top : Alignment::left, axis, *place, true));
            out.push_back(insideTarget(math, item, row ? Alignment::bottom : Alignment::right, axis, *place, false));
        }
    }
}

} // namespace

const char* name(LayoutDragTargetAlignment alignment)
{
    // Indexed by the enumerator's value, so the order must follow the declaration of
    // LayoutDragTargetAlignment.
    constexpr std::array<const char*, 10> names = {"top",   "topInside",   "bottom",     "bottomInside", "left",
                                                   "leftInside", "right", "rightInside", "horizontal", "vertical"};
    return names[static_cast<std::size_t>(alignment)];
}

bool isWide(LayoutDragTargetAlignment alignment)
{
    switch (alignment) {
    case Alignment::topInside:
    case Alignment::bottomInside:
    case Alignment::leftInside:
    case Alignment::rightInside:
        return true;
    default:
        return false;
    }
}

QRectF LayoutDragTarget::calculateRect(const LayoutRect& child, LayoutDragTargetAlignment alignment)
{
    const double l = static_cast<double>(child.left);
    const double t = static_cast<double>(child.top);
    const double w = static_cast<double>(child.width);
    const double h = static_cast<double>(child.height);
    const double size = isWide(alignment) ? 2.0 * thickness : thickness;
    // A band is never thicker than half the side across it.
    const double mh = std::min(size, h / 2.0);
    // For a child 400 wide and 100 high, a topInside zone asks for 64 but gets 50, and
    // bottomInside starts at 50 from the top, so the two meet without overlapping.
    const double mw = std::min(size, w / 2.0);
    switch (alignment) {
    case Alignment::top:
    case Alignment::topInside:
        return QRectF(l, t, w, mh);
    case Alignment::bottom:
    case Alignment::bottomInside:
        return QRectF(l, t + h - mh, w, mh);
    case Alignment::left:
    case Alignment::leftInside:
        return QRectF(l, t, mw, h);
    case Alignment::right:
    case Alignment::rightInside:
        return QRectF(l + w - mw, t, mw, h);
    case Alignment::horizontal:
        // Separators are centred on the child's leading edge and are not capped by its size. With
        // a left edge at 300 a vertical zone spans 284 to 316, reaching 16 into each neighbour.
        return QRectF(l, t - size / 2.0, w, size);
    case Alignment::vertical:
        return QRectF(l - size / 2.0, t, size, h);
    }
    return {};
}

QRectF LayoutDragTarget::bandRect(double size) const
{
    if (lineAxis() == Axis::vertical)
        return QRectF(rect.center().x() - size / 2.0, rect.top(), size, rect.height());
    return QRectF(rect.left(), rect.center().y() - size / 2.0, rect.width(), size);
}

std::vector<LayoutDragTarget> buildDragTargets(LayoutStackMath& math, const LayoutConfigurationPtr& configuration)
{
    std::vector<LayoutDragTarget> targets;
    if (!configuration)
        return targets;
    // The root's axis is passed reversed because buildDragArea flips it once before it reaches the
    // root's children.
    buildDragArea(math, configuration, opposite(configuration->axis()), targets);
    buildDragEdge(math, configuration, targets);
    return targets;
}

std::optional<std::size_t> findDragTarget(const std::vector<LayoutDragTarget>& targets, QPointF point,
                                          const LayoutConfigurationItem& dragged)
{
    // A zone that contains the point but refuses the item is passed over, so a lower zone at the
    // same spot can still take the drop.
    for (std::size_t i = targets.size(); i-- > 0;) {
        const LayoutDragTarget& target = targets[i];
        if (target.rect.contains(point) && target.canAccept && target.canAccept(dragged))
            return i;
    }
    return std::nullopt;
}

} // namespace vandrel
