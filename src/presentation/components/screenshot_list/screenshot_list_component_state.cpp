#include "presentation/components/screenshot_list/screenshot_list_component_state.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace vandrel {

ScreenshotListComponentState::ScreenshotListComponentState(ScreenshotItemObservableList& items) : items(items)
{
    // Members that left the library leave the selection, so a later Shift-press never ranges from
    // a record the list no longer shows.
    itemsChanged_ = ScopedSubscription(
        items.addListener(VoidCallback::bind<&ScreenshotListComponentState::pruneSelection>(this)));
}

void ScreenshotListComponentState::pruneSelection()
{
    const std::vector<ScreenshotItemPtr>& present = items.items();
    const std::unordered_set<ScreenshotItemPtr> kept(present.begin(), present.end());
    std::vector<ScreenshotItemPtr> gone;
    for (const ScreenshotItemPtr& member : selection.items())
        if (!kept.count(member))
            gone.push_back(member);
    selection.removeAll(gone);
}

std::vector<ScreenshotItemPtr> ScreenshotListComponentState::displayOrder(const std::vector<ScreenshotItemPtr>& items)
{
    std::vector<ScreenshotItemPtr> order = items;
    std::stable_sort(order.begin(), order.end(), [](const ScreenshotItemPtr& a, const ScreenshotItemPtr& b) {
        return a->createdAt() < b->createdAt();
    });
    std::reverse(order.begin(), order.end());
    return order;
}

std::vector<ScreenshotDayGroup> ScreenshotListComponentState::groupsOf(const std::vector<ScreenshotItemPtr>& items)
{
    // Keyed by the calendar day, so that years of screenshots group in one pass.
    std::vector<ScreenshotDayGroup> groups;
    std::unordered_map<qint64, std::size_t> byDay;
    for (const ScreenshotItemPtr& item : displayOrder(items)) {
        const QDate date = item->createdAt().date();
        const qint64 key = date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
        std::size_t index = groups.size();
        const auto found = byDay.find(key);
        if (found == byDay.end()) {
            byDay.emplace(key, index);
            groups.push_back({item->date(), {}});
        } else {
            index = found->second;
        }
        groups[index].items.push_back(item);
    }
    return groups;
}

} // namespace vandrel
