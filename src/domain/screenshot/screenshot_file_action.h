#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"
#include "core/async/run_in_pool.h"

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

// An asynchronous library action that works on files off the UI thread: its file work reports back
// through the group's channel, and nothing comes back once the group has ended.
template <class P>
class ScreenshotFileAction : public ActionAsync<P, Unit> {
public:
    ScreenshotFileAction(std::shared_ptr<ScreenshotRepository> repository, std::shared_ptr<ReplyChannel> replies)
        : repository_(std::move(repository)), replies_(std::move(replies))
    {
    }

protected:
    std::shared_ptr<ScreenshotRepository> repository_;
    std::shared_ptr<ReplyChannel> replies_;
};

// A file action that has the previews of the records it adds or changes made (by the window's one
// preview maker, which it is given as a function).
template <class P>
class ScreenshotPreviewingAction : public ScreenshotFileAction<P> {
public:
    using RequestPreviews = std::function<void(std::vector<ScreenshotItemPtr>)>;

    ScreenshotPreviewingAction(std::shared_ptr<ScreenshotRepository> repository, std::shared_ptr<ReplyChannel> replies,
                               RequestPreviews requestPreviews)
        : ScreenshotFileAction<P>(std::move(repository), std::move(replies)),
          requestPreviews_(std::move(requestPreviews))
    {
    }

protected:
    RequestPreviews requestPreviews_;
};

} // namespace vandrel
