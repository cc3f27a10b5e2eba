#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_file_action.h"

#include <memory>
#include <string_view>

namespace vandrel {

// Writes each image as a PNG file with a fresh name into the library folder (off the UI thread,
// one after the other; a PNG file given as bytes is written as it is), then adds one row per written
// file in one batch; the files are synced to disk meanwhile, with nobody waiting for it. An image
// that cannot be written does not stop the others. With a fallback folder, such an image is
// written there instead (and gets its row), and the result is an error with the code
// keptElsewhereCode; otherwise the result is an error naming each image that failed
// (DirectoryNotCreatedExcept when no image had a folder to go to).
class SaveScreenshotsAction : public ScreenshotFileAction<SaveScreenshotsActionParams> {
public:
    static constexpr std::string_view keptElsewhereCode = "ScreenshotsKeptElsewhereExcept";

    using ScreenshotFileAction::ScreenshotFileAction;

protected:
    QCoro::Task<Result<Unit>> execute(SaveScreenshotsActionParams params) override;
};

} // namespace vandrel
