#include "presentation/components/screenshot_list/screenshot_list_component_state.h"

#include <algorithm>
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
    std::vector<ScreenshotDayGroup> groups;
    for (const ScreenshotItemPtr& item : displayOrder(items)) {
        const QDateTime day = item->date();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const ScreenshotDayGroup& g) { return g.day == day; });
        if (group == groups.end()) {
            groups.push_back({day, {}});
            group = groups.end() - 1;
        }
        group->items.push_back(item);
    }
    return groups;
}

} // namespace vandrel
