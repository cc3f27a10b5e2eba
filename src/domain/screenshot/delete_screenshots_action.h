#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_row_action.h"

namespace vandrel {

// Removes items from the library (list first, then rows), with their image and preview files when
// asked; file errors are ignored.
class DeleteScreenshotsAction : public ScreenshotRowAction<DeleteScreenshotsActionParams> {
public:
    using ScreenshotRowAction::ScreenshotRowAction;

protected:
    ThreadReply<void> execute(DeleteScreenshotsActionParams params) override;
};

} // namespace vandrel
