#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"
#include "domain/screenshot/screenshot_action_params.h"

#include <memory>

namespace vandrel {

// Stores the editor's document of a screenshot: every library item of its file takes it at once,
// then the row is written.
class SaveScreenshotDataAction : public ActionSync<SaveScreenshotDataActionParams, ThreadReply<void>> {
public:
    explicit SaveScreenshotDataAction(std::shared_ptr<ScreenshotRepository> repository)
        : repository_(std::move(repository))
    {
    }

protected:
    ThreadReply<void> execute(SaveScreenshotDataActionParams params) override
    {
        return repository_->updateScreenshot(
            ScreenshotRepository::toScreenshotTableItem(*params.screenshot).copyWith(std::move(params.data)));
    }

private:
    std::shared_ptr<ScreenshotRepository> repository_;
};

} // namespace vandrel
