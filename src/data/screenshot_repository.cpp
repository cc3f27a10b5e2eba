/*
 * Keeps the window's screenshot list, its index by path and the table in step. Loading and adding
 * await the database and then fill the index before the list; updates and deletions change the
 * items or the list at once and return the database's reply. The index and the list share the same
 * item objects, so a change made to an item through the index shows in the list as well. Preview
 * problems are held apart from this, in memory only.
 */
#include "data/screenshot_repository.h"

#include <algorithm>
#include <unordered_set>

namespace vandrel {

namespace {

std::vector<ScreenshotItemPtr> toItems(const std::vector<ScreenshotTableItem>& rows)
{
    std::vector<ScreenshotItemPtr> items;
    items.reserve(rows.size());
    for (const ScreenshotTableItem& row : rows)
        items.push_back(ScreenshotRepository::toScreenshotItem(row));
    return items;
}

} // namespace

std::optional<PreviewProblem> PreviewProblems::of(const QString& path) const
{
    const auto found = byPath_.constFind(path);
    return found == byPath_.constEnd() ? std::nullopt : std::optional(found.value());
}

void PreviewProblems::set(const QString& path, std::optional<PreviewProblem> problem)
{
    // Setting what is already there, or clearing a path that has no problem, stops here, so
    // listeners are told of real changes only.
    if (of(path) == problem)
        return;
    if (problem)
        byPath_.insert(path, *problem);
    else
        byPath_.remove(path);
    notifyListeners();
}

void ScreenshotRepository::index(const std::vector<ScreenshotItemPtr>& items)
{
    // Only appends, so a caller that replaces the list must clear the index first, as load does.
    for (const ScreenshotItemPtr& item : items)
        byPath_[item->filePath()].push_back(item);
}

bool ScreenshotRepository::unindex(const ScreenshotItemPtr& item)
{
    const auto found = byPath_.find(item->filePath());
    if (found == byPath_.end())
        return false;
    std::vector<ScreenshotItemPtr>& listed = found.value();
    // Compares pointers, not ids or values: another item object made from the same row does not
    // count as listed.
    const auto at = std::find(listed.begin(), listed.end(), item);
    const bool wasListed = at != listed.end();
    if (wasListed)
        listed.erase(at);
    // No path keeps an empty list: getScreenshotByPath takes the front of whatever it finds
    // without checking.
    if (listed.empty())
        byPath_.erase(found);
    return wasListed;
}

QCoro::Task<void> ScreenshotRepository::load()
{
    // Awaited before anything is cleared, so a failed read leaves the old list and index as they
    // were.
    std::vector<ScreenshotItemPtr> items = toItems(co_await dao_->getScreenshots());
    byPath_.clear();
    byPath_.reserve(static_cast<qsizetype>(items.size()));
    index(items);
    screenshotList.setValue(std::move(items));
}

QCoro::Task<std::vector<ScreenshotItemPtr>> ScreenshotRepository::addScreenshots(
    std::vector<ScreenshotTableCompanion> rows, bool newest)
{
    std::vector<ScreenshotItemPtr> items;
    if (!rows.empty()) {
        // Read back by the ids the insert gave, so older rows of the same paths stay out.
        const std::vector<std::int64_t> ids = co_await dao_->addScreenshots(std::move(rows));
        items = toItems(co_await dao_->getScreenshotsByIds(ids));
    }
    if (!items.empty()) {
        // The index is filled before the list changes, so whatever reacts to the change can
        // already find the new items by path.
        index(items);
        screenshotList.addAll(items);
    }
    // An addition of no rows with `newest` set clears the last screenshot. Otherwise the last item
    // is the one with the highest id, since the rows are read back by ascending id.
    if (newest)
        lastScreenshotObs.setValue(items.empty() ? nullptr : items.back());
    co_return items;
}

ThreadReply<bool> ScreenshotRepository::updateScreenshot(ScreenshotTableItem row)
{
    // What the list's updateAll does, through the index: every listed item of the path takes the
    // row's values.
    const auto found = byPath_.constFind(row.filePath);
    if (found != byPath_.constEnd()) {
        // The row's drawing is lent to the fields and given back, not copied: it may be large.
        ScreenshotItem::Fields fresh{row.id,     row.createdAt,    row.parentId, row.filePath,
                                     std::nullopt, row.thumbnail, row.width,    row.height};
        fresh.data.swap(row.data);
        // The row's path is the key these items were found under, so taking its values leaves them
        // under the right key.
        for (const ScreenshotItemPtr& item : found.value())
            item->updateFrom(fresh);
        row.data.swap(fresh.data);
    }
    return dao_->updateScreenshot(std::move(row));
}

ThreadReply<bool> ScreenshotRepository::updatePreview(const ScreenshotItem& item, std::optional<QString> thumbnail,
                                                      std::optional<PictureSize> size)
{
    const std::int64_t id = item.id();
    const auto found = byPath_.constFind(item.filePath());
    if (found != byPath_.constEnd()) {
        for (const ScreenshotItemPtr& listed : found.value()) {
            listed->setThumbnail(thumbnail);
            if (size) {
                listed->setWidth(size->width);
                listed->setHeight(size->height);
            }
        }
    }
    // The thumbnail is moved only now, after the loop has given each listed item its copy.
    return dao_->updatePreview(id, std::move(thumbnail), size);
}

ThreadReply<void> ScreenshotRepository::deleteScreenshots(std::vector<ScreenshotItemPtr> items)
{
    // One pass and one change of the list, however many leave it; the index tells which are listed.
    std::unordered_set<const ScreenshotItem*> leaving;
    leaving.reserve(items.size());
    // An item given twice is unindexed once; the second time it is no longer listed.
    for (const ScreenshotItemPtr& item : items)
        if (unindex(item))
            leaving.insert(item.get());
    // The set's raw pointers stay valid because `items` still owns the objects.
    if (!leaving.empty())
        screenshotList.removeWhere([&](const ScreenshotItemPtr& item) { return leaving.count(item.get()) > 0; });
    std::vector<std::int64_t> ids;
    ids.reserve(items.size());
    // Ids are taken from all the given items, not just the listed ones, so a record missing from
    // the list still loses its row. A repeated id does no harm in an IN clause.
    for (const auto& item : items)
        ids.push_back(item->id());
    return dao_->deleteScreenshots(std::move(ids));
}

ScreenshotItemPtr ScreenshotRepository::getScreenshotByPath(const QString& path) const
{
    const auto found = byPath_.constFind(path);
    return found == byPath_.constEnd() ? nullptr : found.value().front();
}

ScreenshotItemPtr ScreenshotRepository::toScreenshotItem(const ScreenshotTableItem& row)
{
    // Fields takes the creation time before the parent id, the table item the other way round, so
    // the two conversions list them in different orders.
    return std::make_shared<ScreenshotItem>(ScreenshotItem::Fields{row.id, row.createdAt, row.parentId, row.filePath,
                                                                   row.data, row.thumbnail, row.width, row.height});
}

ScreenshotTableItem ScreenshotRepository::toScreenshotTableItem(const ScreenshotItem& item)
{
    return ScreenshotTableItem{item.id(),   item.parentId(),  item.createdAt(), item.filePath(),
                               item.data(), item.thumbnail(), item.width(),     item.height()};
}

} // namespace vandrel
