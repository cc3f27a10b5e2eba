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
        return repository_->updateScreenshot(
            ScreenshotRepository::toScreenshotTableItem(*params.screenshot).copyWith(std::move(params.data)));
    }
};

} // namespace vandrel
