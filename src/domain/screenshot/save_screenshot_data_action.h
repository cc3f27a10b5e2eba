#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_row_action.h"

namespace vandrel {

// Stores the editor's document of a screenshot: every library item of its file takes it at once,
// then the row is written.
class SaveScreenshotDataAction : public ScreenshotRowAction<SaveScreenshotDataActionParams> {
public:
    using ScreenshotRowAction::ScreenshotRowAction;

protected:
    ThreadReply<void> execute(SaveScreenshotDataActionParams params) override
    {
        return repository_->updateScreenshot(
            ScreenshotRepository::toScreenshotTableItem(*params.screenshot).copyWith(std::move(params.data)));
    }
};

} // namespace vandrel
