#pragma once

#include "presentation/components/screenshot_list/screenshot_list_component_state.h"

#include <QAbstractListModel>
#include <QDate>

#include <unordered_map>
#include <vector>

namespace vandrel {

// One row of the history list in display order: a day's header, or one record's tile.
struct ScreenshotListEntry {
    QDate day;
    // None for a header.
    ScreenshotItemPtr item;
    // Tiles: the place in the day's grid.
    int indexInGroup = 0;

    bool isHeader() const { return !item; }
};

// The library's records as the history list shows them: each day's header followed by that day's
// records, newest day first. Rebuilt as a whole when the record list changes; a record changing in
// place keeps its row.
class ScreenshotListModel : public QAbstractListModel {
public:
    enum Role { ItemRole = Qt::UserRole + 1, HeaderRole, DayRole };

    explicit ScreenshotListModel(QObject* parent = nullptr);

    // Resets the model to the records in display order, grouped by day.
    void setRecords(const std::vector<ScreenshotItemPtr>& items);

    const std::vector<ScreenshotListEntry>& entries() const { return entries_; }
    const ScreenshotListEntry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
    // The row of a record's tile, -1 when the list does not show it.
    int rowOf(const ScreenshotItem* item) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the header's ISO date or the tile's file name; ItemRole, HeaderRole and DayRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<ScreenshotListEntry> entries_;
    std::unordered_map<const ScreenshotItem*, int> rows_;
};

} // namespace vandrel
