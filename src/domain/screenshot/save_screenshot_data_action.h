#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_row_action.h"

namespace vandrel {

// Stores the editor's document of a screenshot: every library item of its file takes it at once,
// then the row is written. Answers whether the row was there to take it (a record deleted while it
// was open in the editor has none).
class SaveScreenshotDataAction : public ScreenshotRowAction<SaveScreenshotDataActionParams, ThreadReply<bool>> {
public:
    using ScreenshotRowAction::ScreenshotRowAction;

protected:
    ThreadReply<bool> execute(SaveScreenshotDataActionParams params) override
    {
        // The row made without the drawing the record holds now: it is replaced, and may be large.
        const ScreenshotItem& item = *params.screenshot;
        return repository_->updateScreenshot(ScreenshotTableItem{item.id(), item.parentId(), item.createdAt(),
                                                                 item.filePath(), std::move(params.data),
                                                                 item.thumbnail(), item.width(), item.height()});
    }
};

} // namespace vandrel
