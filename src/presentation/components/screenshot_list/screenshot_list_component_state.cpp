/*
 * Keeps the selection in step with the records the list shows and answers range and grouping
 * questions in display order. The row model follows the library, and its signals drive the
 * selection: removed rows take their records out one by one, while a reset has the whole selection
 * checked against the new rows.
 */
#include "presentation/components/screenshot_list/screenshot_list_component_state.h"

#include <algorithm>

namespace vandrel {

ScreenshotListComponentState::ScreenshotListComponentState(ScreenshotItemObservableList& items)
    : items(items), records(items)
{
    // Members that left the library leave the selection, so a later Shift-press never ranges from
    // a record the list no longer shows.
    QObject::connect(&records, &QAbstractItemModel::rowsAboutToBeRemoved, &records,
                     [this](const QModelIndex&, int first, int last) {
                         // The rows are still in the model at this signal, so their records can be
                         // read; after the removal the same numbers would name other rows. Header
                         // rows carry no record and are skipped.
                         std::vector<ScreenshotItemPtr> gone;
                         for (int row = first; row <= last; ++row)
                             if (ScreenshotItemPtr item = records.entry(row).item)
                                 gone.push_back(std::move(item));
                         forget(gone);
                     });
    // A reset names no rows, so each selected record has to be looked up again.
    QObject::connect(&records, &QAbstractItemModel::modelReset, &records, [this] { pruneSelection(); });
}

void ScreenshotListComponentState::forget(const std::vector<ScreenshotItemPtr>& gone)
{
    for (const ScreenshotItemPtr& item : gone)
        selection.remove(item);
}

void ScreenshotListComponentState::pruneSelection()
{
    const std::vector<ScreenshotItemPtr>& members = selection.peek().items();
    // Copied out before the clear below, which empties the very vector that members refers to.
    std::vector<ScreenshotItemPtr> kept;
    kept.reserve(members.size());
    for (const ScreenshotItemPtr& member : members)
        if (records.rowOf(member.get()) >= 0)
            kept.push_back(member);
    // With nothing gone the selection is left untouched, and its listeners are not woken.
    if (kept.size() == members.size())
        return;
    // Put back in their order: one pass, whatever the number gone.
    selection.clear();
    selection.addAll(kept);
}

std::vector<ScreenshotItemPtr> ScreenshotListComponentState::displayRange(const ScreenshotItemPtr& from,
                                                                          const ScreenshotItemPtr& to) const
{
    // Either end may come first. With headers in rows 0 and 3, going from row 4 to row 1 gives the
    // records of rows 1, 2 and 4.
    const int a = records.rowOf(from.get());
    const int b = records.rowOf(to.get());
    if (a < 0 || b < 0)
        return {};
    std::vector<ScreenshotItemPtr> range;
    for (int row = std::min(a, b); row <= std::max(a, b); ++row)
        if (ScreenshotItemPtr item = records.entry(row).item)
            range.push_back(std::move(item));
    return range;
}

std::vector<ScreenshotDayGroup> ScreenshotListComponentState::groupsOf(const std::vector<ScreenshotItemPtr>& items)
{
    std::vector<ScreenshotDayGroup> groups;
    // Uses the model's own grouping, so both agree on order; each day is given as its local
    // midnight.
    for (auto& [day, members] : ScreenshotListModel::groupsOf(items))
        groups.push_back({QDateTime(day, QTime(0, 0), Qt::LocalTime), std::move(members)});
    return groups;
}

} // namespace vandrel
