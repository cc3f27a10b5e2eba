#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/components/screenshot_list/screenshot_list_component_interactor.h"
#include "presentation/components/screenshot_list/screenshot_list_component_router.h"
#include "presentation/components/screenshot_list/screenshot_list_component_state.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace vandrel {

struct Translation;

// The history list's input: what opens a record in the editor.
struct ScreenshotListComponentInput {
    std::function<void(const ScreenshotItemPtr&)> onOpen;
};

using ScreenshotListComponentConfiguration =
    SviperConfiguration<ScreenshotListComponentState, IScreenshotListComponentInteractor,
                        IScreenshotListComponentRouter, ScreenshotListComponentInput>;

// The history list's logic: the selection rules of plain, Ctrl and Shift presses, and what the
// footer's buttons and the keys do with the selection.
class ScreenshotListComponentPresenter : public SviperPresenter<ScreenshotListComponentConfiguration> {
public:
    using SviperPresenter::SviperPresenter;

    // Ctrl toggles the record alone (Shift is then ignored). Shift ranges, in display order, from
    // the selection's last member to the record: it removes the range when the record is selected,
    // else adds it. Otherwise (or Shift with nothing selected) the record alone is selected.
    void onItemPressed(const ScreenshotItemPtr& item, bool control, bool shift);
    void onItemDoublePressed(const ScreenshotItemPtr& item);
    void onBackgroundPressed() { state->selection.clear(); }
    // Every record, in library order: the last member is the library's last record.
    void onSelectAll();
    // Asks whether to delete the selection (as it is now) with its files, from the history only, or
    // not at all; an answer deletes and clears the selection. With nothing selected it asks nothing.
    QCoro::Task<void> onTrashPressed(const Translation& texts);
    QCoro::Task<void> onDuplicatePressed();
    // The selection's first record in the file manager, or else the screenshot folder.
    void onFolderPressed();
    // A tile without a usable preview asks for one (again after a failed load).
    void requestThumbnail(const ScreenshotItemPtr& item);
    // The record's preview image could not be read: its preview is made again, whatever the record
    // says of it (the tile asks this once per record).
    void onThumbnailFailed(const ScreenshotItemPtr& item);

    // Whether the record's preview is usable: a thumbnail and a size of at least one pixel.
    static bool hasPreview(const ScreenshotItem& item);
};

} // namespace vandrel
