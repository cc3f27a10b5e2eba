#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"
#include "core/async/run_in_pool.h"

#include <memory>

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

} // namespace vandrel
