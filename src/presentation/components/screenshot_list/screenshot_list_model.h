#pragma once

#include "core/callback.h"
#include "core/observable_core.h"
#include "entities/screenshot_item.h"

#include <QAbstractListModel>
#include <QDate>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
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
// records, newest day first, newest record first within a day; records created at the same moment
// show in the reverse of their library order.
//
// The list is sorted once when it is set as a whole; after that each record that comes or goes
// moves only its own rows (and its day's header when the day comes or goes), so a library of a
// hundred thousand records costs a binary search per change, not a new sort. A record's place is
// read from its creation time when it enters: the local day and wall-clock time, which need no
// conversion between time zones (only two records of a day that changes to or from summer time are
// compared as instants).
class ScreenshotListModel : public QAbstractListModel, public LifeTracked {
public:
    enum Role { ItemRole = Qt::UserRole + 1, HeaderRole, DayRole };

    // A tile's place: its local day, its milliseconds into that day, whether summer time applied, and
    // its turn in the library (later records with the same time show first).
    struct Tile {
        ScreenshotItemPtr item;
        std::int64_t wall = 0;
        std::uint64_t turn = 0;
        bool summer = false;
    };
    struct Group {
        std::int64_t dayKey = 0;
        QDate day;
        // Newest first.
        std::vector<Tile> tiles;
        // The row of the day's header.
        int firstRow = 0;
    };

    // Follows the list: the rows change with it, after each burst of changes.
    explicit ScreenshotListModel(ScreenshotItemObservableList& list, QObject* parent = nullptr);
    ~ScreenshotListModel() override;

    const std::vector<Group>& groups() const { return groups_; }
    // The row's header or tile.
    ScreenshotListEntry entry(int row) const;
    // The group a row belongs to.
    int groupOfRow(int row) const;
    // The row of a record's tile, -1 when the list does not show it.
    int rowOf(const ScreenshotItem* item) const;
    int tileCount() const { return tileCount_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the header's ISO date or the tile's file name; ItemRole, HeaderRole and DayRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The records in display order and grouped by day, sorted as the model sorts them.
    static std::vector<std::pair<QDate, std::vector<ScreenshotItemPtr>>> groupsOf(
        const std::vector<ScreenshotItemPtr>& items);

private:
    void rebuild();
    void onListChanged();
    void onChange(const ListChange<ScreenshotItemPtr>& change);
    void scheduleBurst();
    // After a burst of list changes: its records applied one by one, or the list read anew when it
    // was set as a whole (no record of what changed) or when the burst was large. Records that left
    // together in one change go in one pass and one model update, however many they are.
    void applyBurst();
    void insertTile(const ScreenshotItemPtr& item);
    void removeTile(const ScreenshotItem* item);
    void removeTiles(const std::unordered_set<const ScreenshotItem*>& gone);
    // Where a record lies: its group and its place there; the group is -1 when it is not shown.
    std::pair<int, int> find(const ScreenshotItem* item) const;
    std::pair<int, int> findAnywhere(const ScreenshotItem* item) const;
    void shiftRows(std::size_t fromGroup, int by);

    ScreenshotItemObservableList& list_;
    std::vector<Group> groups_;
    int tileCount_ = 0;
    int rowCount_ = 0;
    std::uint64_t nextTurn_ = 0;
    // The burst of list changes not yet applied: the records of what changed.
    bool burstScheduled_ = false;
    std::vector<ListChange<ScreenshotItemPtr>> burst_;
    std::size_t burstItems_ = 0;
    ScopedSubscription valueWatch_;
    std::weak_ptr<const void> listAlive_;
};

} // namespace vandrel
