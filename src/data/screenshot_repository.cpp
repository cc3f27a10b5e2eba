#include "data/screenshot_repository.h"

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

QCoro::Task<void> ScreenshotRepository::load()
{
    screenshotList.setValue(toItems(co_await dao_->getScreenshots()));
}

QCoro::Task<std::vector<ScreenshotItemPtr>> ScreenshotRepository::addScreenshots(
    std::vector<ScreenshotTableCompanion> rows)
{
    std::vector<ScreenshotItemPtr> items;
    if (!rows.empty()) {
        // Read back by the ids the insert gave, so older rows of the same paths stay out.
        const std::vector<std::int64_t> ids = co_await dao_->addScreenshots(std::move(rows));
        items = toItems(co_await dao_->getScreenshotsByIds(ids));
    }
    if (!items.empty())
        screenshotList.addAll(items);
    lastScreenshotObs.setValue(items.empty() ? nullptr : items.back());
    co_return items;
}

ThreadReply<bool> ScreenshotRepository::updateScreenshot(ScreenshotTableItem row)
{
    screenshotList.updateAll({toScreenshotItem(row)});
    return dao_->updateScreenshot(std::move(row));
}

ThreadReply<void> ScreenshotRepository::deleteScreenshots(std::vector<ScreenshotItemPtr> items)
{
    screenshotList.removeAll(items);
    std::vector<std::int64_t> ids;
    ids.reserve(items.size());
    for (const auto& item : items)
        ids.push_back(item->id());
    return dao_->deleteScreenshots(std::move(ids));
}

ScreenshotItemPtr ScreenshotRepository::getScreenshotByPath(const QString& path) const
{
    for (const auto& item : screenshotList.peek())
        if (item->filePath() == path)
            return item;
    return nullptr;
}

ScreenshotItemPtr ScreenshotRepository::toScreenshotItem(const ScreenshotTableItem& row)
{
    return std::make_shared<ScreenshotItem>(ScreenshotItem::Fields{row.id, row.createdAt, row.parentId, row.filePath,
                                                                   row.data, row.thumbnail, row.width, row.height});
}

ScreenshotTableItem ScreenshotRepository::toScreenshotTableItem(const ScreenshotItem& item)
{
    return ScreenshotTableItem{item.id(),   item.parentId(),  item.createdAt(), item.filePath(),
                               item.data(), item.thumbnail(), item.width(),     item.height()};
}

} // namespace vandrel
