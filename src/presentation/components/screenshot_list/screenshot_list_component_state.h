#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable_core.h"
#include "core/observable_set.h"
#include "entities/screenshot_item.h"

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
// records grouped by day in display order. When records leave the library they leave the
// selection too.
class ScreenshotListComponentState : public SviperState {
public:
    explicit ScreenshotListComponentState(ScreenshotItemObservableList& items);

    ScreenshotItemObservableList& items;
    ObservableSet<ScreenshotItemPtr> selection;

    // Newest first: sorted by creation time ascending (stable), then reversed, so records created
    // at the same moment show in the reverse of their library order; grouped by local calendar day.
    static std::vector<ScreenshotItemPtr> displayOrder(const std::vector<ScreenshotItemPtr>& items);
    static std::vector<ScreenshotDayGroup> groupsOf(const std::vector<ScreenshotItemPtr>& items);

private:
    void pruneSelection();

    ScopedSubscription itemsChanged_;
};

} // namespace vandrel
