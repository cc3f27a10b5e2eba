#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_file_action.h"

#include <memory>

namespace vandrel {

// Writes each image as a PNG file with a fresh name into the library folder (off the UI thread,
// one after the other), then adds one row per file in one batch. A failure stores no row; files
// already written stay.
class SaveScreenshotsAction : public ScreenshotFileAction<SaveScreenshotsActionParams> {
public:
    using ScreenshotFileAction::ScreenshotFileAction;

protected:
    QCoro::Task<Result<Unit>> execute(SaveScreenshotsActionParams params) override;
};

} // namespace vandrel
