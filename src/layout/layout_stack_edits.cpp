// The edits the stack runs on the tree: separator drags and the two kinds of drop.
#include "layout/layout_stack_math.h"

#include "layout/layout_numbers.h"

#include <cmath>
#include <vector>

namespace vandrel {

using namespace layout_numbers;

namespace {

double sumOf(const LayoutStackMath::Deltas& deltas)
{
    double sum = 0.0;
    for (const auto& [index, change] : deltas)
        sum += change;
    return sum;
}

// A root writes only its first child, so nothing may be put beside it.
bool isRoot(const LayoutConfigurationGroup& group)
{
    return dynamic_cast<const LayoutConfiguration*>(&group) != nullptr;
}

} // namespace

// Gives the newcomer a part of `free` in proportion to its preferred size, then holds it within
// its own limits. A newcomer preferring 100 beside others preferring 300, with 200 free, gets 100
// / 400 of 200, which is 50.
double LayoutStackMath::shareOf(const LayoutConstraintsResult& newcomer, double othersPreferred, double free)
{
    const double sum = newcomer.preferred + othersPreferred;
    // Zero (or unusable) preferred sizes split evenly.
    const double part = std::isfinite(sum) && sum != 0.0 ? newcomer.preferred / sum : 0.5;
    const double share = clampReal(part * free, newcomer.min, newcomer.max);
    if (std::isfinite(share))
        return share;
    // An infinite or NaN share cannot be stored as a size, so the minimum stands in for it, or 0
    // when that is not finite either.
    return std::isfinite(newcomer.min) ? newcomer.min : 0.0;
}

// Moves the separator in front of child `index` by growing one side and shrinking the other by the
// same amount. The steps for both sides are planned before a child is touched, because
// calcDragDelta reads the current sizes.
void LayoutStackMath::onDragMove(LayoutConfigurationGroup& group, std::int64_t index, double delta)
{
    if (delta == 0.0 || !std::isfinite(delta))
        return;
    Deltas before = calcDragDelta(group, index - 1, false, delta);
    const double s1 = sumOf(before);
    // The back side is asked for the opposite of what the front side can take. If the front can
    // grow by 30 but the back can only shrink by 20, s1 is 30 and s2 is 20, and the front is
    // planned again with 20.
    const Deltas after = calcDragDelta(group, index, true, -s1);
    const double s2 = -sumOf(after);
    // The back side gave less (or more): the front side takes exactly that, so the separator stops
    // at a neighbour's limit.
    if (s1 != s2)
        before = calcDragDelta(group, index - 1, false, s2);
    const Axis axis = group.axis();
    const std::vector<LayoutNodePtr> children = group.children().peek();
    for (const auto& [k, change] : before)
        resizeChild(children[k], axis, change);
    for (const auto& [k, change] : after)
        resizeChild(children[k], axis, change);
}

bool LayoutStackMath::canDragToEdge(const LayoutConfigurationGroup& group, const LayoutConfigurationItem& item) const
{
    if (isRoot(group))
        return false;
    // A child that only changes its place in the group needs no extra room.
    if (group.indexOf(item))
        return true;
    const Axis axis = group.axis();
    // What the group holds above its own minimum must cover the newcomer's minimum along the axis.
    // A group of 500 with a minimum of 350 takes an item needing up to 150.
    if (calcSize(group, axis) - calcConstraints(group, axis).min < calcConstraints(item, axis).min)
        return false;
    if (calcSize(group, opposite(axis)) < calcConstraints(item, opposite(axis)).min)
        return false;
    return true;
}

void LayoutStackMath::onDragToEdge(LayoutConfigurationGroup& group, const LayoutItemPtr& item,
                                   MainAxisAlignment alignment, std::int64_t index)
{
    if (isRoot(group) || !item)
        return;
    // The shared pointers keep the group and the former parent alive while the edits below detach
    // nodes.
    const LayoutNodePtr holdGroup = sharedNode(&group);
    const Axis axis = group.axis();
    const std::optional<std::size_t> from = group.indexOf(*item);
    const LayoutNodePtr formerParent = sharedNode(item->parent());

    // The axis must be set before the limits are read, since calcConstraints asks the panel for
    // the limits that go with the item's current axis.
    item->axis = opposite(axis);
    item->mainAxisAlignment = alignment;

    if (!from) {
        const LayoutConstraintsResult c = calcConstraints(group, axis);
        const double available = calcSize(group, axis);
        const LayoutConstraintsResult ci = calcConstraints(*item, axis);
        // The preferred size is used when it fits beside the preferred sizes already in the group;
        // otherwise the newcomer gets a share of what they leave.
        double d = ci.preferred;
        if (!std::isfinite(d) || available - c.preferred < d)
            d = shareOf(ci, c.preferred, available - c.preferred);

        // What the neighbours on each side could give; the newcomer gets no more than that.
        const double v = std::abs(sumOf(calcDragDelta(group, index - 1, false, -d)));
        const double w = std::abs(sumOf(calcDragDelta(group, index, true, -d)));
        const double h = v + w;
        if (h < d)
            d = h;
        // The item's axis runs across the group, so its cross size is its extent along the group.
        item->crossAxisSize = d;
        item->detachParent();
        // Each side pays in proportion to what it can give. With v = 60, w = 20 and d = 40, the
        // children before the slot give 30 and those after it 10. Since d is at most h, neither
        // side is asked for more than it offered, and the test avoids dividing by zero.
        if (h > 0.0) {
            const Deltas before = calcDragDelta(group, index - 1, false, -(v / h * d));
            const Deltas after = calcDragDelta(group, index, true, -(w / h * d));
            const std::vector<LayoutNodePtr> children = group.children().peek();
            for (const auto& [k, change] : before)
                resizeChild(children[k], axis, change);
            for (const auto& [k, change] : after)
                resizeChild(children[k], axis, change);
        }
        item->mainAxisSize = calcSize(group, opposite(axis));
    } else if (static_cast<std::int64_t>(*from) < index) {
        // It leaves its old place first.
        index -= 1;
    }

    // The count leaves the item itself out, so the slot is held between 0 and the number of other
    // children.
    const auto count = static_cast<std::int64_t>(group.childCount() - (from ? 1 : 0));
    const std::int64_t at = index < 0 ? 0 : (index > count ? count : index);
    group.addItem(item, static_cast<std::size_t>(at));
    // The former parent may now be empty or hold a single child, which the check tidies up.
    checkConfiguration(formerParent ? formerParent->asGroup() : nullptr);
}

bool LayoutStackMath::canDragInside(const LayoutConfigurationItem& target, const LayoutConfigurationItem& item) const
{
    if (&target == &item || !target.parent())
        return false;
    const Axis across = opposite(target.parent()->axis());
    const double size = target.getAxisSize(across).value_or(0.0);
    // Both panels will share the target's extent across its group, so it has to hold the two
    // minimums: 400 takes 200 and 150, while 300 does not.
    return size >= calcConstraints(target, across).min + calcConstraints(item, across).min;
}

void LayoutStackMath::onDragInside(const LayoutItemPtr& target, const LayoutItemPtr& item, MainAxisAlignment alignment,
                                   bool first, Axis axis)
{
    if (!target || !item || target == item || !target->parent())
        return;
    const LayoutNodePtr holdP = sharedNode(target->parent());
    if (!holdP)
        return;
    LayoutConfigurationGroup& p = *holdP->asGroup();
    const LayoutNodePtr holdQ = sharedNode(item->parent());

    // The two panels share the target's extent across its group.
    const Axis across = opposite(axis);
    const LayoutConstraintsResult cT = calcConstraints(*target, across);
    const double v = target->getAxisSize(across).value_or(0.0);
    const double w = target->getAxisSize(axis).value_or(0.0);

    item->mainAxisAlignment = alignment;
    item->axis = axis;
    const LayoutConstraintsResult cI = calcConstraints(*item, across);
    double c = cI.preferred;
    // The item gets its preferred size only if the target keeps its own preferred size; otherwise
    // the item's part comes from shareOf. The target gets the rest, so the two together still fill
    // v.
    if (!std::isfinite(c) || v - c < cT.preferred)
        c = shareOf(cI, cT.preferred, v - cT.preferred);
    item->setAxisSize(across, c);
    target->setAxisSize(across, v - c);

    item->detachParent();
    // Looked up after the item has left and before the target does: if the item stood ahead of the
    // target in the same group, the target's index has just moved down by one.
    const std::size_t k = p.indexOf(*target).value_or(p.childCount());
    target->detachParent();
    // Along the group both panels take the target's old extent, because the pair stands in its
    // slot.
    item->setAxisSize(axis, w);
    target->setAxisSize(axis, w);

    auto pair = std::make_shared<LayoutConfigurationGroup>(
        first ? std::vector<LayoutNodePtr>{item, target} : std::vector<LayoutNodePtr>{target, item});
    p.addItem(pair, k);

    // Starting one level up lets the parent be checked too; a group without a parent is checked
    // itself.
    checkConfiguration(p.parent() ? p.parent() : &p);
    if (LayoutConfigurationGroup* q = holdQ ? holdQ->asGroup() : nullptr)
        checkConfiguration(q->parent() ? q->parent() : q);
}

} // namespace vandrel
