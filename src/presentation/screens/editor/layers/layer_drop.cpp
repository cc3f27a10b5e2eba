#include "presentation/screens/editor/layers/layer_drop.h"

namespace vandrel {

LayerDropIndicator layerIndicatorAt(const QRect& row, int y)
{
    const int quarter = row.height() / 4;
    if (y < row.top() + quarter)
        return LayerDropIndicator::above;
    if (y > row.bottom() - quarter)
        return LayerDropIndicator::below;
    return LayerDropIndicator::onItem;
}

namespace {

// The gap row shown right below the item row: the gap before its first child when it has children,
// else the gap before its next sibling, else the gap after it.
int gapAfterItem(const std::vector<TreeRow>& rows, int item)
{
    const TreeRow& of = rows[static_cast<std::size_t>(item)];
    if (of.childCount > 0)
        return item + 1;
    for (std::size_t r = static_cast<std::size_t>(item) + 1; r < rows.size(); ++r) {
        const TreeRow& row = rows[r];
        if (!row.isGap)
            continue;
        if (row.before && row.parent == of.parent && row.index == of.index + 1)
            return static_cast<int>(r);
        if (!row.before && row.item == item)
            return static_cast<int>(r);
    }
    return -1;
}

} // namespace

std::optional<TreeDrop> layerDropFor(const std::vector<TreeRow>& rows, int draggedRow, int targetRow,
                                     LayerDropIndicator indicator)
{
    const int count = static_cast<int>(rows.size());
    if (rows.empty())
        return std::nullopt;
    int target = -1;
    switch (indicator) {
    case LayerDropIndicator::viewport:
        target = count - 1; // the gap after the last top-level item closes the list
        break;
    case LayerDropIndicator::onItem:
        target = targetRow;
        break;
    case LayerDropIndicator::above:
        target = targetRow - 1; // an item's row follows its own gap
        break;
    case LayerDropIndicator::below:
        if (targetRow >= 0 && targetRow < count)
            target = gapAfterItem(rows, targetRow);
        break;
    }
    if (target < 0 || target >= count)
        return std::nullopt;
    if (indicator != LayerDropIndicator::onItem && !rows[static_cast<std::size_t>(target)].isGap)
        return std::nullopt;
    return treeDropOf(rows, draggedRow, target);
}

} // namespace vandrel
