#include "presentation/components/screenshot_list/screenshot_list_model.h"

namespace vandrel {

ScreenshotListModel::ScreenshotListModel(QObject* parent) : QAbstractListModel(parent) {}

void ScreenshotListModel::setRecords(const std::vector<ScreenshotItemPtr>& items)
{
    beginResetModel();
    entries_.clear();
    rows_.clear();
    const std::vector<ScreenshotDayGroup> groups = ScreenshotListComponentState::groupsOf(items);
    entries_.reserve(items.size() + groups.size());
    rows_.reserve(items.size());
    for (const ScreenshotDayGroup& group : groups) {
        entries_.push_back({group.day.date(), nullptr, 0});
        int place = 0;
        for (const ScreenshotItemPtr& item : group.items) {
            rows_.emplace(item.get(), static_cast<int>(entries_.size()));
            entries_.push_back({group.day.date(), item, place++});
        }
    }
    endResetModel();
}

int ScreenshotListModel::rowOf(const ScreenshotItem* item) const
{
    const auto found = rows_.find(item);
    return found == rows_.end() ? -1 : found->second;
}

int ScreenshotListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ScreenshotListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ScreenshotListEntry& row = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (row.isHeader())
            return row.day.toString(Qt::ISODate);
        return row.item->filePath().section(QLatin1Char('/'), -1);
    case ItemRole:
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
