#pragma once

#include "presentation/widgets/reorderable_tree_list.h"

#include <QRect>

#include <optional>
#include <vector>

namespace vandrel {

// Where the pointer is during a drag of the layers list: over the upper or lower quarter of a row
// (the gap above or below it), over the rest of a row (the row itself), or below the last row.
enum class LayerDropIndicator { onItem, above, below, viewport };

// The indicator for a pointer at height y over a row's rectangle.
LayerDropIndicator layerIndicatorAt(const QRect& row, int y);

// The drop the indicator means, by the tree list's rules (treeDropOf) over the list's tree rows:
// above a row is the gap before it; below a row the gap shown right under it (before its first
// child, else before its next sibling, else after the last of its siblings); on the viewport the gap after the last top-level row. None
// where the tree list refuses the drop. `draggedRow` and `targetRow` are item rows of `rows`
// (`targetRow` is unused for the viewport).
std::optional<TreeDrop> layerDropFor(const std::vector<TreeRow>& rows, int draggedRow, int targetRow,
                                     LayerDropIndicator indicator);

} // namespace vandrel
