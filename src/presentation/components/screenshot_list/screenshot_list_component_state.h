#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable_core.h"
#include "core/observable_set.h"
#include "entities/screenshot_item.h"
#include "presentation/components/screenshot_list/screenshot_list_model.h"

#include <QDateTime>

#include <vector>

namespace vandrel {

// The records of one calendar day, newest first.
struct ScreenshotDayGroup {
    QDateTime day;
    std::vector<ScreenshotItemPtr> items;
};

// The history list's state: the library's records (owned by the screenshot repository), the
// selection (insertion-ordered: "last" is the most recently added member still in it) and the
// records grouped by day in display order, which follow the library record by record. When
// records leave the library they leave the selection too.
class ScreenshotListComponentState : public SviperState {
public:
    explicit ScreenshotListComponentState(ScreenshotItemObservableList& items);

    ScreenshotItemObservableList& items;
    ObservableSet<ScreenshotItemPtr> selection;
    // Newest day first, newest record first within a day; records created at the same moment in the
    // reverse of their library order.
    ScreenshotListModel records;

    // The records in display order from the first to the last given, both included; none when the
    // list does not show one of them.
    std::vector<ScreenshotItemPtr> displayRange(const ScreenshotItemPtr& from, const ScreenshotItemPtr& to) const;

    // The grouping of the records as the list shows them.
    static std::vector<ScreenshotDayGroup> groupsOf(const std::vector<ScreenshotItemPtr>& items);

private:
    void forget(const std::vector<ScreenshotItemPtr>& gone);
    void pruneSelection();
};

} // namespace vandrel
