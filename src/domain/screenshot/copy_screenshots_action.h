#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"
#include "data/thread_reply.h"
#include "domain/screenshot/screenshot_action_params.h"

#include <memory>

namespace vandrel {

// Duplicates library items: each file that still exists is copied under a fresh ".png" name into
// the library folder, with its creation time and size; the copy gets a preview of its own. Items
// whose file is gone are skipped.
class CopyScreenshotsAction : public ActionAsync<CopyScreenshotsActionParams, Unit> {
public:
    CopyScreenshotsAction(std::shared_ptr<ScreenshotRepository> repository, std::shared_ptr<ReplyChannel> replies)
        : repository_(std::move(repository)), replies_(std::move(replies))
    {
    }

protected:
    QCoro::Task<Result<Unit>> execute(CopyScreenshotsActionParams params) override;

private:
    std::shared_ptr<ScreenshotRepository> repository_;
    std::shared_ptr<ReplyChannel> replies_;
};

} // namespace vandrel
