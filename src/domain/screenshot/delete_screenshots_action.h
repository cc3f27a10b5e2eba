#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"
#include "domain/screenshot/screenshot_action_params.h"

#include <memory>

namespace vandrel {

// Removes items from the library (list first, then rows), with their image and preview files when
// asked; file errors are ignored.
class DeleteScreenshotsAction : public ActionSync<DeleteScreenshotsActionParams, ThreadReply<void>> {
public:
    explicit DeleteScreenshotsAction(std::shared_ptr<ScreenshotRepository> repository)
        : repository_(std::move(repository))
    {
    }

protected:
    ThreadReply<void> execute(DeleteScreenshotsActionParams params) override;

private:
    std::shared_ptr<ScreenshotRepository> repository_;
};

} // namespace vandrel
