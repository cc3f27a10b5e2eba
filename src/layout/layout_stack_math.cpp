/*
 * Lays the tree out in whole pixels and supplies the limits, sizes and resize steps that the edits
 * build on. Limits are gathered from the panels upward by calcConstraints; calcPositions then
 * hands rectangles downward, records them in positions_ and writes the extents back into the
 * items. Those stored extents are what calcSize reads, so the result of one pass is the starting
 * wish of the next. For a resize, calcDragDelta plans the steps and resizeChild applies them,
 * while checkConfiguration removes empty and needless groups after an edit.
 */
#include "layout/layout_stack_math.h"

#include "layout/layout_numbers.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace vandrel {

using namespace layout_numbers;

namespace {

constexpr double kInfinity = LayoutConstraints::unbounded;

// The main triple answers for the horizontal axis and the cross triple for the vertical one,
// whatever the item's own axis is. The result is ordered minimum, maximum, preferred, weight,
// unlike the triples, which have the preferred size in the middle.
LayoutConstraintsResult alongAxis(const LayoutConstraints& c, Axis axis)
{
    if (axis == Axis::vertical)
        return {c.minCrossAxisSize, c.maxCrossAxisSize, c.preferredCrossAxisSize, c.crossAxisWeight};
    return {c.minMainAxisSize, c.maxMainAxisSize, c.preferredMainAxisSize, c.mainAxisWeight};
}

} // namespace

// Empty for a node that has no recorded rectangle, such as one added since the last pass.
std::optional<LayoutRect> LayoutStackMath::positionOf(const ILayoutConfiguration& node) const
{
    const auto found = positions_.find(node.weak_from_this());
    if (found == positions_.end())
        return std::nullopt;
    return found->second;
}

LayoutConstraintsResult LayoutStackMath::calcConstraints(const ILayoutConfiguration& node, Axis axis) const
{
    if (const LayoutConfigurationItem* item = node.asItem()) {
        // An item without a panel has no limits and no weight, so it can take any size but gets no
        // share of surplus by weight.
        const auto panel = panels_.find(item->id());
        if (panel == panels_.end() || !panel->second)
            return {0.0, kInfinity, 0.0, 0.0};
        return alongAxis(panel->second->getConstraints(item->axis), axis);
    }
    const LayoutConfigurationGroup& group = *node.asGroup();
    LayoutConstraintsResult result;
    // Along the group's axis the children stand in line and their limits add up; across it they
    // share one extent, so the strictest limits count. Children with limits 100 to 300 and 150 to
    // infinity give 250 to infinity along the axis and 150 to 300 across it.
    if (group.axis() == axis) {
        result = {0.0, 0.0, 0.0, 0.0};
        for (const LayoutNodePtr& child : group.children().peek()) {
            const LayoutConstraintsResult c = calcConstraints(*child, axis);
            result.min += c.min;
            result.max += c.max;
            result.preferred += c.preferred;
            result.weight += c.weight;
        }
    } else {
        result = {0.0, kInfinity, 0.0, 0.0};
        for (const LayoutNodePtr& child : group.children().peek()) {
            const LayoutConstraintsResult c = calcConstraints(*child, axis);
            result.min = maxReal(result.min, c.min);
            result.max = minReal(result.max, c.max);
            result.preferred = maxReal(result.preferred, c.preferred);
            result.weight = maxReal(result.weight, c.weight);
        }
    }
    // Children side by side can contradict each other, for example a minimum of 200 beside a
    // maximum of 150. The minimum wins, giving 200 for both, and this also gives the clamp below a
    // valid range.
    if (result.max < result.min)
        result.max = result.min;
    result.preferred = clampReal(result.preferred, result.min, result.max);
    return result;
}

// Works from the extents stored in the items, not from positions_: the sum of the children along a
// group's axis and the largest of them across it. An empty group has size 0.
double LayoutStackMath::calcSize(const ILayoutConfiguration& node, Axis axis) const
{
    if (const LayoutConfigurationItem* item = node.asItem())
        return axis == item->axis ? item->mainAxisSize : item->crossAxisSize;
    const LayoutConfigurationGroup& group = *node.asGroup();
    double size = 0.0;
    const bool along = group.axis() == axis;
    for (const LayoutNodePtr& child : group.children().peek())
        size = along ? size + calcSize(*child, axis) : maxReal(size, calcSize(*child, axis));
    return size;
}

// Divides the rectangle among the children along the group's axis in three steps: each child's own
// wish, then weights for the unbounded children, then preferred sizes for the bounded ones. It
// recurses into each child with its part.
void LayoutStackMath::calcPositions(const LayoutNodePtr& node, LayoutRect rectangle)
{
    // Only a pass from the top starts with an empty map. Laying out a subtree again, as
    // resizeChild does, must keep the places of all other nodes.
    if (!node->parent())
        positions_.clear();
    positions_[node] = rectangle;

    if (LayoutConfigurationItem* item = node->asItem()) {
        const double width = static_cast<double>(rectangle.width);
        const double height = static_cast<double>(rectangle.height);
        // The actual extents replace the wishes, so the next pass starts from what was really
        // shown.
        item->mainAxisSize = item->axis == Axis::vertical ? height : width;
        item->crossAxisSize = item->axis == Axis::vertical ? width : height;
        return;
    }

    const LayoutConfigurationGroup& group = *node->asGroup();
    const Axis axis = group.axis();
    const std::vector<LayoutNodePtr> children = group.children().peek();

    struct Entry {
        LayoutConstraintsResult c;
        std::optional<std::int64_t> size;
        bool flexible;
    };
    std::vector<Entry> entries;
    entries.reserve(children.size());
    // Counts down as children claim their sizes; a negative value is the number of pixels that
    // were claimed too many.
    std::int64_t free = rectangle.extent(axis);
    double weightSum = 0.0;

    // Every child first asks for its stored size, or its preferred one, within its limits.
    for (const LayoutNodePtr& child : children) {
        Entry entry{calcConstraints(*child, axis), std::nullopt, false};
        const LayoutConstraintsResult& c = entry.c;
        double s = calcSize(*child, axis);
        // An infinite stored size is no usable wish, so the preferred size takes its place. If
        // that is infinite too, a flexible child stays without a size and starts from 0 in the
        // weighted passes.
        if (std::isinf(s))
            s = c.preferred;
        s = maxReal(s, c.min);
        s = minReal(s, c.max);
        entry.flexible = c.max == kInfinity;
        if (entry.flexible) {
            weightSum += c.weight;
            if (std::isfinite(s))
                entry.size = toWhole(s);
        } else {
            // When the maximum is below the minimum, the minimum wins.
            entry.size = toWhole(maxReal(c.min, s));
        }
        if (entry.size)
            free -= *entry.size;
        entries.push_back(entry);
    }

    // Flexible children take surplus and deficit by weight, in whole steps of unit × weight, the
    // earlier ones first. Each pass that changes something brings what is left closer to 0.
    if (free != 0 && weightSum > 0.0) {
        const int initialSign = signOf(free);
        std::int64_t remaining = free;
        for (;;) {
            // Rounding up keeps the unit at one pixel or more while something is left. For a
            // deficit of 100 and weights 1 and 2 the unit is -34: the first child gives 34, the
            // second would give 68 but is held to the remaining 66.
            const double unit = signOf(free) * std::ceil(static_cast<double>(std::llabs(free)) / weightSum);
            remaining = free;
            bool changed = false;
            for (Entry& entry : entries) {
                if (!entry.flexible)
                    continue;
                const LayoutConstraintsResult& c = entry.c;
                const std::int64_t add = toWhole(c.weight * unit);
                const std::int64_t current = entry.size.value_or(0);
                // A child stops at its limits, and what it could not take stays in `remaining` for
                // the children after it and for the next pass.
                const std::int64_t target = toWhole(clampReal(static_cast<double>(current + add), c.min, c.max));
                std::int64_t change = entry.size ? target - current : add;
                const std::int64_t limit = std::llabs(remaining);
                change = change < -limit ? -limit : (change > limit ? limit : change);
                entry.size = current + change;
                if (change != 0) {
                    remaining -= change;
                    changed = true;
                    if (remaining == 0 || signOf(remaining) != initialSign)
                        break;
                }
            }
            // Ends the loop when nothing moved: either nothing is left, or every flexible child is
            // at a limit or has a step that truncates to 0.
            if (!changed)
                break;
            free = remaining;
        }
        free = remaining;
    }

    // Children with a finite maximum share what is still free (or missing) by preferred size; the
    // last of them takes the rounding rest. They may leave their limits doing so.
    if (free != 0) {
        // Bounded children all got a size in the first loop, so their sizes can be dereferenced
        // below.
        std::vector<Entry*> bounded;
        double total = 0.0;
        for (Entry& entry : entries) {
            if (!entry.flexible) {
                bounded.push_back(&entry);
                total += entry.c.preferred;
            }
        }
        if (!bounded.empty()) {
            // Without a usable sum of preferred sizes the share is even.
            const bool byPreference = std::isfinite(total) && total != 0.0;
            std::int64_t rest = free;
            for (std::size_t i = 0; i + 1 < bounded.size(); ++i) {
                const double part = byPreference ? bounded[i]->c.preferred / total
                                                 : 1.0 / static_cast<double>(bounded.size());
                // Shares are taken from the full `free`, not from the shrinking rest. With 100
                // free and preferred sizes 100, 200 and 300 the first two get 17 and 33, and the
                // last gets the remaining 50.
                const std::int64_t share = roundWhole(part * static_cast<double>(free));
                *bounded[i]->size += share;
                rest -= share;
            }
            *bounded.back()->size += rest;
        }
    }

    // One after another from the start; a child that never got a size takes none.
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::int64_t size = entries[i].size.value_or(0);
        const LayoutRect place = axis == Axis::horizontal
                                     ? LayoutRect(rectangle.left + offset, rectangle.top, size, rectangle.height)
                                     : LayoutRect(rectangle.left, rectangle.top + offset, rectangle.width, size);
        // Each child fills the group's whole extent across the axis. It has a parent, so the
        // recursion adds to positions_ and does not clear it.
        calcPositions(children[i], place);
        offset += size;
    }
}

// A group counts as resizable as soon as one item somewhere below it is, whatever the direction of
// the groups between them.
bool LayoutStackMath::canChangeSize(const ILayoutConfiguration& node, Axis axis) const
{
    if (const LayoutConfigurationGroup* group = node.asGroup()) {
        for (const LayoutNodePtr& child : group->children().peek())
            if (canChangeSize(*child, axis))
                return true;
        return false;
    }
    const LayoutConstraintsResult c = calcConstraints(node, axis);
    return c.min < c.max;
}

// Plans how a change spreads over the children, starting at `index` and moving away from the
// separator, and alters nothing itself. Each child takes as much as its limits allow and passes on
// the rest. With a delta of -100, a first child of 150 with minimum 100 gives 50, and the next one
// gives the other 50 if it can. An index outside the group yields an empty plan.
LayoutStackMath::Deltas LayoutStackMath::calcDragDelta(const LayoutConfigurationGroup& group, std::int64_t index,
                                                       bool forward, double delta) const
{
    Deltas result;
    const Axis axis = group.axis();
    const auto count = static_cast<std::int64_t>(group.childCount());
    const int sign = signOf(delta);
    double remaining = delta;
    while (index >= 0 && index < count) {
        const ILayoutConfiguration& child = *group.childAt(static_cast<std::size_t>(index));
        const LayoutConstraintsResult c = calcConstraints(child, axis);
        const double s = calcSize(child, axis);
        // A child already beyond its limit has negative room, which counts as none, so it is never
        // moved the wrong way.
        const double room = remaining >= 0 ? maxReal(c.max - s, 0.0) : maxReal(s - c.min, 0.0);
        const double step = minReal(std::abs(remaining), room) * sign;
        if (std::abs(step) > 0.0) {
            result[static_cast<std::size_t>(index)] = step;
            remaining -= step;
        }
        if (remaining == 0.0)
            break;
        index += forward ? 1 : -1;
    }
    return result;
}

// Applies one planned step to a child. An item just stores the new extent; a group passes the step
// on or lays itself out again, depending on its axis.
void LayoutStackMath::resizeChild(const LayoutNodePtr& node, Axis axis, double delta)
{
    if (!std::isfinite(delta))
        return;
    if (LayoutConfigurationItem* item = node->asItem()) {
        if (const std::optional<double> size = item->getAxisSize(axis))
            item->setAxisSize(axis, *size + delta);
        return;
    }
    LayoutConfigurationGroup& group = *node->asGroup();
    // Across the group's axis all children share the same extent, so each gets the full change.
    if (group.axis() != axis) {
        for (const LayoutNodePtr& child : std::vector<LayoutNodePtr>(group.children().peek()))
            resizeChild(child, axis, delta);
        return;
    }
    // Along its own axis a group lays its subtree out again in the grown place; the pass writes the
    // new extents into every item under it (once: the change is not passed on a second time).
    const std::optional<LayoutRect> place = positionOf(group);
    if (!place)
        return;
    // Only whole pixels count here: a delta of 12.7 widens the place by 12.
    LayoutRect grown = *place;
    if (axis == Axis::horizontal)
        grown = LayoutRect(grown.left, grown.top, grown.width + toWhole(delta), grown.height);
    else
        grown = LayoutRect(grown.left, grown.top, grown.width, grown.height + toWhole(delta));
    calcPositions(node, grown);
}

// --- normalisation ---------------------------------------------------------------------------

void LayoutStackMath::checkConfiguration(LayoutConfigurationGroup* group)
{
    if (!group)
        return;
    // Held because the checks may detach the group from its parent.
    const LayoutNodePtr hold = sharedNode(group);
    // Last to first: replacing or removing the child at one index never shifts one still to visit.
    for (std::size_t i = group->childCount(); i-- > 0;) {
        // Checking a later child may have removed more than one entry, so the index is tested
        // again before use.
        if (i >= group->childCount())
            continue;
        const LayoutNodePtr child = group->childAt(i);
        if (LayoutConfigurationGroup* childGroup = child->asGroup()) {
            // Children are tidied before their parent, so that the parent is judged by the
            // children it ends up with.
            checkConfiguration(childGroup);
            checkGroup(*childGroup);
        }
    }
    checkGroup(*group);
}

// Drops an empty group and dissolves one that holds a single child and has a parent. A group with
// several children, or a top group with one, is left alone.
void LayoutStackMath::checkGroup(LayoutConfigurationGroup& group)
{
    const LayoutNodePtr hold = sharedNode(&group);
    if (group.childCount() == 0) {
        group.detachParent();
        return;
    }
    if (group.childCount() > 1 || !group.parent())
        return;
    const LayoutNodePtr first = group.childAt(0);
    if (LayoutConfigurationGroup* firstGroup = first->asGroup()) {
        // A chain of two single-child groups above a third is shortened by lifting the innermost
        // children: group, g1, g2 with x and y becomes group with x and y. Where nested axes
        // alternate, group and g2 run the same way, so x and y keep their direction.
        if (firstGroup->childCount() == 1) {
            const LayoutNodePtr grandchild = firstGroup->childAt(0);
            if (LayoutConfigurationGroup* grandGroup = grandchild->asGroup()) {
                group.removeItem(*first);
                group.addItems(grandGroup->children().peek());
            }
        }
        return;
    }
    LayoutConfigurationGroup* parent = group.parent();
    // The slot is read before the group leaves, so the lone item can take its place: a, group with
    // x, b becomes a, x, b.
    const std::size_t index = parent->indexOf(group).value_or(parent->childCount());
    group.detachParent();
    parent->addItem(first, index);
}

} // namespace vandrel
