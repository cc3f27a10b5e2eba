#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"
#include "data/thread_reply.h"
#include "domain/screenshot/screenshot_action_params.h"

#include <memory>

namespace vandrel {

// Writes each image as a PNG file with a fresh name into the library folder (off the UI thread,
// one after the other), then adds one row per file in one batch. A failure stores no row; files
// already written stay.
class SaveScreenshotsAction : public ActionAsync<SaveScreenshotsActionParams, Unit> {
public:
    SaveScreenshotsAction(std::shared_ptr<ScreenshotRepository> repository, std::shared_ptr<ReplyChannel> replies)
        : repository_(std::move(repository)), replies_(std::move(replies))
    {
    }

protected:
    QCoro::Task<Result<Unit>> execute(SaveScreenshotsActionParams params) override;

private:
    std::shared_ptr<ScreenshotRepository> repository_;
    std::shared_ptr<ReplyChannel> replies_;
};

} // namespace vandrel
