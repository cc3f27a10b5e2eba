#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_file_action.h"

#include <functional>
#include <memory>

namespace vandrel {

// Imports a folder: each file directly in it that is not yet in the library and whose content is
// an image (within the size cap) becomes a library item with its modification time; previews are
// then asked for. A folder that does not exist changes nothing.
class FindScreenshotsAction : public ScreenshotFileAction<FindScreenshotsActionParams> {
public:
    using RequestPreviews = std::function<void(std::vector<ScreenshotItemPtr>)>;

    FindScreenshotsAction(std::shared_ptr<ScreenshotRepository> repository, std::shared_ptr<ReplyChannel> replies,
                          RequestPreviews requestPreviews)
        : ScreenshotFileAction(std::move(repository), std::move(replies)), requestPreviews_(std::move(requestPreviews))
    {
    }

protected:
    QCoro::Task<Result<Unit>> execute(FindScreenshotsActionParams params) override;

private:
    RequestPreviews requestPreviews_;
};

} // namespace vandrel
