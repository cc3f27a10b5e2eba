/*
 * Lays the library's records out as flat rows for a Qt view: a header row for each day, newest day
 * first, followed by that day's records. Each group stores its tiles and the row of its header, so
 * rows and records are found by binary search. Changes in the library are gathered into a burst
 * and applied later from the microtask queue, as single row inserts and removals or as a reset.
 * Groups, their first rows and both counts must change together, between the matching begin and
 * end calls.
 */
#include "presentation/components/screenshot_list/screenshot_list_model.h"

#include "platform/microtask_queue.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_set>

namespace vandrel {

namespace {

// A burst of more records than this is applied by reading the list anew: one sort instead of a
// row move per record.
constexpr std::size_t kLargestBurst = 1000;

// The lowest possible key: days are ordered from the largest key down, so records without a valid
// date come last.
constexpr std::int64_t kNoDay = std::numeric_limits<std::int64_t>::min();

struct KeyedTile {
    std::int64_t day;
    ScreenshotListModel::Tile tile;
};

// The turn is the record's place in the library and breaks ties. Undated records all get wall time
// 0, so their turn alone orders them. A record made at 01:30 gets wall time 5400000, in
// milliseconds.
KeyedTile keyOf(const ScreenshotItemPtr& item, std::uint64_t turn)
{
    const QDateTime& at = item->createdAt();
    const QDate day = at.date();
    if (!day.isValid())
        return {kNoDay, {item, 0, turn, false}};
    return {day.toJulianDay(), {item, at.time().msecsSinceStartOfDay(), turn, at.isDaylightTime()}};
}

// Whether a shows before b within one day, leaving out their turns. The wall-clock time orders two
// records of the same offset from UTC; only on the day the clocks change do two records differ in
// summer time, and they are compared as instants.
bool newerMoment(const ScreenshotListModel::Tile& a, const ScreenshotListModel::Tile& b)
{
    if (a.summer == b.summer)
        return a.wall > b.wall;
    // When clocks go back from 03:00 to 02:00, 02:10 winter time is 40 minutes after 02:30 summer
    // time, though its wall time is smaller.
    return a.item->createdAt().toMSecsSinceEpoch() > b.item->createdAt().toMSecsSinceEpoch();
}

bool sameMoment(const ScreenshotListModel::Tile& a, const ScreenshotListModel::Tile& b)
{
    return !newerMoment(a, b) && !newerMoment(b, a);
}

// Display order within a day: newest first; at the same moment the later in the library first.
bool shownBefore(const ScreenshotListModel::Tile& a, const ScreenshotListModel::Tile& b)
{
    if (newerMoment(a, b))
        return true;
    if (newerMoment(b, a))
        return false;
    // No two tiles share a turn, so the order is total and a sort has just one possible result.
    return a.turn > b.turn;
}

bool keyedBefore(const KeyedTile& a, const KeyedTile& b)
{
    if (a.day != b.day)
        return a.day > b.day;
    return shownBefore(a.tile, b.tile);
}

// The records in display order. The library usually comes oldest first, so the reversed list is
// tried before a sort.
std::vector<KeyedTile> displayOrder(const std::vector<ScreenshotItemPtr>& items)
{
    std::vector<KeyedTile> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.push_back(keyOf(items[i], i));
    // Records at 09:00, 10:00 and 10:00 with turns 0, 1 and 2 read backwards as turns 2, 1, 0,
    // which is already display order, so a linear reversal is enough.
    if (std::is_sorted(keyed.rbegin(), keyed.rend(), keyedBefore))
        std::reverse(keyed.begin(), keyed.end());
    else
        std::sort(keyed.begin(), keyed.end(), keyedBefore);
    return keyed;
}

QDate dayOf(std::int64_t key)
{
    return key == kNoDay ? QDate() : QDate::fromJulianDay(key);
}

} // namespace

ScreenshotListModel::ScreenshotListModel(ScreenshotItemObservableList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list), listAlive_(list.lifeToken())
{
    // Both listeners are needed: this one also hears the list being set as a whole, which leaves
    // no change record, while the other tells which records came or went.
    valueWatch_ = ScopedSubscription(list_.addListener(VoidCallback::bind<&ScreenshotListModel::onListChanged>(this)));
    list_.addListenerChange(
        Callback<void(const ListChange<ScreenshotItemPtr>&)>::bind<&ScreenshotListModel::onChange>(this));
    rebuild();
}

ScreenshotListModel::~ScreenshotListModel()
{
    // The list may be gone before the model; its expired token then keeps this from touching it.
    // Binding the same method and object again yields the key to remove.
    if (!listAlive_.expired())
        list_.removeListenerChange(
            Callback<void(const ListChange<ScreenshotItemPtr>&)>::bind<&ScreenshotListModel::onChange>(this).key());
}

std::vector<std::pair<QDate, std::vector<ScreenshotItemPtr>>> ScreenshotListModel::groupsOf(
    const std::vector<ScreenshotItemPtr>& items)
{
    std::vector<std::pair<QDate, std::vector<ScreenshotItemPtr>>> groups;
    std::int64_t day = 0;
    for (const KeyedTile& keyed : displayOrder(items)) {
        if (groups.empty() || keyed.day != day) {
            day = keyed.day;
            groups.push_back({dayOf(day), {}});
        }
        groups.back().second.push_back(keyed.tile.item);
    }
    return groups;
}

// Reads the whole list anew. Two records on one day and one on an older day give headers in rows 0
// and 3 and records in rows 1, 2 and 4: five rows, three tiles.
void ScreenshotListModel::rebuild()
{
    beginResetModel();
    groups_.clear();
    const std::vector<ScreenshotItemPtr>& items = list_.peek();
    int row = 0;
    for (KeyedTile& keyed : displayOrder(items)) {
        if (groups_.empty() || groups_.back().dayKey != keyed.day) {
            groups_.push_back({keyed.day, dayOf(keyed.day), {}, row});
            ++row;
        }
        groups_.back().tiles.push_back(std::move(keyed.tile));
        ++row;
    }
    tileCount_ = static_cast<int>(items.size());
    rowCount_ = row;
    // Turns were just dealt out again from 0, so the next record added gets a higher one than any
    // listed.
    nextTurn_ = items.size();
    endResetModel();
}

void ScreenshotListModel::onListChanged()
{
    scheduleBurst();
}

void ScreenshotListModel::scheduleBurst()
{
    // One task serves the whole burst, however many notices arrive before it runs.
    if (burstScheduled_)
        return;
    burstScheduled_ = true;
    // Queued behind the list's own change records, which its value listeners precede.
    MicrotaskQueue::current().schedule([](void* self) { static_cast<ScreenshotListModel*>(self)->applyBurst(); }, this,
                                       lifeToken());
}

void ScreenshotListModel::onChange(const ListChange<ScreenshotItemPtr>& change)
{
    burstItems_ += change.items.size();
    // The copy also keeps removed records alive until the burst is applied, where they are still
    // read and compared by address.
    burst_.push_back(change);
    scheduleBurst();
}

void ScreenshotListModel::applyBurst()
{
    // Flag and burst are cleared before any row changes, so a change made in answer to the model's
    // signals starts a burst of its own.
    burstScheduled_ = false;
    std::vector<ListChange<ScreenshotItemPtr>> changes = std::move(burst_);
    burst_.clear();
    // A batch: records that left the library together, in one change (a sweep of missing files).
    const bool batchRemoval =
        std::all_of(changes.begin(), changes.end(), [](const auto& change) { return change.isItemRemoved(); }) &&
        std::any_of(changes.begin(), changes.end(), [](const auto& change) { return change.items.size() > 1; });
    // No change records means the list was set as a whole. 1500 added records are over the limit
    // and lead to a rebuild; 1500 removed in one change do not, since removeTiles drops them in a
    // single pass.
    const bool whole = changes.empty() || (burstItems_ > kLargestBurst && !batchRemoval);
    burstItems_ = 0;
    if (!whole && batchRemoval) {
        std::unordered_set<const ScreenshotItem*> gone;
        for (const ListChange<ScreenshotItemPtr>& change : changes)
            for (const ScreenshotItemPtr& item : change.items)
                gone.insert(item.get());
        removeTiles(gone);
    } else if (!whole) {
        // Applied in the order they happened, so a record added and then removed within one burst
        // ends up absent.
        for (const ListChange<ScreenshotItemPtr>& change : changes)
            for (const ScreenshotItemPtr& item : change.items) {
                if (change.isItemAdded())
                    insertTile(item);
                else
                    removeTile(item.get());
            }
    }
    // Set as a whole, or changed in ways the records do not tell (a burst that also set the list).
    if (whole || tileCount_ != static_cast<int>(list_.peek().size()))
        rebuild();
}

// Moves the groups after a change; the caller passes the first group whose header row has shifted.
void ScreenshotListModel::shiftRows(std::size_t fromGroup, int by)
{
    for (std::size_t g = fromGroup; g < groups_.size(); ++g)
        groups_[g].firstRow += by;
    rowCount_ += by;
}

void ScreenshotListModel::insertTile(const ScreenshotItemPtr& item)
{
    // A null record, or one already listed, adds no row.
    if (!item || find(item.get()).first >= 0)
        return;
    KeyedTile keyed = keyOf(item, nextTurn_++);
    // Keys fall from group to group, hence the reversed comparison: it finds the first group that
    // is not newer than the record's day.
    const auto at = std::lower_bound(groups_.begin(), groups_.end(), keyed.day,
                                     [](const Group& group, std::int64_t day) { return group.dayKey > day; });
    const std::size_t g = static_cast<std::size_t>(at - groups_.begin());
    if (at == groups_.end() || at->dayKey != keyed.day) {
        const int first = at == groups_.end() ? rowCount_ : at->firstRow;
        // A new day brings two rows, its header and its first record. After a single group filling
        // rows 0 to 2, an older day is announced as rows 3 to 4.
        beginInsertRows({}, first, first + 1);
        groups_.insert(at, Group{keyed.day, dayOf(keyed.day), {std::move(keyed.tile)}, first});
        // The new group already has its first row; only those behind it move.
        shiftRows(g + 1, 2);
        ++tileCount_;
        endInsertRows();
        return;
    }
    std::vector<Tile>& tiles = at->tiles;
    // Before every tile that does not show before it: the newest in the library of its moment.
    const auto place = std::lower_bound(tiles.begin(), tiles.end(), keyed.tile, shownBefore);
    // The 1 skips the header: place 2 in a group whose header is row 3 is row 6.
    const int row = at->firstRow + 1 + static_cast<int>(place - tiles.begin());
    beginInsertRows({}, row, row);
    tiles.insert(place, std::move(keyed.tile));
    shiftRows(g + 1, 1);
    ++tileCount_;
    endInsertRows();
}

// Drops all given records in one pass and one reset. The remaining order holds, so nothing is
// sorted; only the first rows are counted again, and a day left empty loses its header too.
void ScreenshotListModel::removeTiles(const std::unordered_set<const ScreenshotItem*>& gone)
{
    beginResetModel();
    std::vector<Group> kept;
    kept.reserve(groups_.size());
    int row = 0;
    int tiles = 0;
    for (Group& group : groups_) {
        std::erase_if(group.tiles, [&](const Tile& tile) { return gone.count(tile.item.get()) > 0; });
        if (group.tiles.empty())
            continue;
        group.firstRow = row;
        row += 1 + static_cast<int>(group.tiles.size());
        tiles += static_cast<int>(group.tiles.size());
        kept.push_back(std::move(group));
    }
    groups_ = std::move(kept);
    tileCount_ = tiles;
    rowCount_ = row;
    endResetModel();
}

void ScreenshotListModel::removeTile(const ScreenshotItem* item)
{
    auto [g, index] = find(item);
    if (g < 0)
        std::tie(g, index) = findAnywhere(item); // its creation time changed while listed
    if (g < 0)
        return;
    Group& group = groups_[static_cast<std::size_t>(g)];
    // The last record of a day takes the header with it, so two rows go.
    if (group.tiles.size() == 1) {
        beginRemoveRows({}, group.firstRow, group.firstRow + 1);
        groups_.erase(groups_.begin() + g);
        // After the erase the next group stands at g itself, so the shift starts there and not at
        // g + 1.
        shiftRows(static_cast<std::size_t>(g), -2);
    } else {
        const int row = group.firstRow + 1 + index;
        beginRemoveRows({}, row, row);
        group.tiles.erase(group.tiles.begin() + index);
        shiftRows(static_cast<std::size_t>(g) + 1, -1);
    }
    --tileCount_;
    endRemoveRows();
}

// Gives the group and the place within it, or -1 twice. It searches by the record's current
// creation time, so it finds a record only where that time would place it.
std::pair<int, int> ScreenshotListModel::find(const ScreenshotItem* item) const
{
    if (!item)
        return {-1, -1};
    // The record's key is read from it again; the search holds it by a pointer that owns nothing.
    const ScreenshotItemPtr probe(std::shared_ptr<ScreenshotItem>(), const_cast<ScreenshotItem*>(item));
    const KeyedTile keyed = keyOf(probe, 0);
    const auto at = std::lower_bound(groups_.begin(), groups_.end(), keyed.day,
                                     [](const Group& group, std::int64_t day) { return group.dayKey > day; });
    if (at == groups_.end() || at->dayKey != keyed.day)
        return {-1, -1};
    const std::vector<Tile>& tiles = at->tiles;
    // Compares moments without turns, because the record's turn is not known here; tiles of the
    // same moment are then told apart by address.
    auto tile = std::lower_bound(tiles.begin(), tiles.end(), keyed.tile, newerMoment);
    for (; tile != tiles.end() && sameMoment(*tile, keyed.tile); ++tile)
        if (tile->item.get() == item)
            return {static_cast<int>(at - groups_.begin()), static_cast<int>(tile - tiles.begin())};
    return {-1, -1};
}

// Looks through every tile by address, at a cost that grows with the list, so it serves only when
// find fails.
std::pair<int, int> ScreenshotListModel::findAnywhere(const ScreenshotItem* item) const
{
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const std::vector<Tile>& tiles = groups_[g].tiles;
        for (std::size_t t = 0; t < tiles.size(); ++t)
            if (tiles[t].item.get() == item)
                return {static_cast<int>(g), static_cast<int>(t)};
    }
    return {-1, -1};
}

int ScreenshotListModel::groupOfRow(int row) const
{
    // Finds the first group starting after the row and steps back one. With headers in rows 0 and
    // 3, row 2 belongs to group 0 and row 3 to group 1; a negative row or an empty model gives -1.
    const auto after = std::upper_bound(groups_.begin(), groups_.end(), row,
                                        [](int r, const Group& group) { return r < group.firstRow; });
    return static_cast<int>(after - groups_.begin()) - 1;
}

ScreenshotListEntry ScreenshotListModel::entry(int row) const
{
    const int g = groupOfRow(row);
    // A row outside the model gives an empty entry, without a record.
    if (g < 0 || row >= rowCount_)
        return {};
    const Group& group = groups_[static_cast<std::size_t>(g)];
    if (row == group.firstRow)
        return {group.day, nullptr, 0};
    // Row 5 under a header in row 3 is the record at index 1 of its day.
    const int index = row - group.firstRow - 1;
    return {group.day, group.tiles[static_cast<std::size_t>(index)].item, index};
}

int ScreenshotListModel::rowOf(const ScreenshotItem* item) const
{
    const auto [g, index] = find(item);
    return g < 0 ? -1 : groups_[static_cast<std::size_t>(g)].firstRow + 1 + index;
}

int ScreenshotListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: no row has children.
    return parent.isValid() ? 0 : rowCount_;
}

QVariant ScreenshotListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ScreenshotListEntry row = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A header must be answered first, as it has no record to take a file name from.
        if (row.isHeader())
            return row.day.toString(Qt::ISODate);
        return row.item->filePath().section(QLatin1Char('/'), -1);
    case ItemRole:
        // A bare pointer that keeps nothing alive; null for a header.
        return QVariant::fromValue(static_cast<void*>(row.item.get()));
    case HeaderRole:
        return row.isHeader();
    case DayRole:
        return row.day;
    default:
        return {};
    }
}

} // namespace vandrel
