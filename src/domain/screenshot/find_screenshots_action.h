#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"
#include "data/thread_reply.h"
#include "domain/screenshot/screenshot_action_params.h"

#include <functional>
#include <memory>

namespace vandrel {

// Imports a folder: each file directly in it that is not yet in the library and whose content is
// an image (within the size cap) becomes a library item with its modification time; previews are
// then asked for. A folder that does not exist changes nothing.
class FindScreenshotsAction : public ActionAsync<FindScreenshotsActionParams, Unit> {
public:
    using RequestPreviews = std::function<void(std::vector<ScreenshotItemPtr>)>;

    FindScreenshotsAction(std::shared_ptr<ScreenshotRepository> repository, std::shared_ptr<ReplyChannel> replies,
                          RequestPreviews requestPreviews)
        : repository_(std::move(repository)), replies_(std::move(replies)),
          requestPreviews_(std::move(requestPreviews))
    {
    }

protected:
    QCoro::Task<Result<Unit>> execute(FindScreenshotsActionParams params) override;

private:
    std::shared_ptr<ScreenshotRepository> repository_;
    std::shared_ptr<ReplyChannel> replies_;
    RequestPreviews requestPreviews_;
};

} // namespace vandrel
