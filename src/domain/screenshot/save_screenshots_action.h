#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_file_action.h"

#include <memory>
#include <string_view>

namespace vandrel {

// Writes each image as a PNG file with a fresh name into the library folder (off the UI thread,
// all side by side; a PNG file given as bytes is written as it is), then adds one row per written
// file in one batch, in the order of the images; the files are synced to disk afterwards, with
// nobody waiting for it. An image that cannot be written does not stop the others. With a fallback
// folder, such an image is written there instead (and gets its row), and the result is an error
// with the code keptElsewhereCode; otherwise the result is an error naming each image that failed
// (DirectoryNotCreatedExcept when no image had a folder to go to).
//
// A save runs to its end even when the window's actions end meanwhile. When the rows cannot be
// stored, the files of the save move to the fallback folder (none stays in the library folder
// without its row) and the result is an error with the code notStoredCode saying where they are.
class SaveScreenshotsAction : public ScreenshotFileAction<SaveScreenshotsActionParams> {
public:
    static constexpr std::string_view keptElsewhereCode = "ScreenshotsKeptElsewhereExcept";
    static constexpr std::string_view notStoredCode = "ScreenshotsNotStoredExcept";

    using ScreenshotFileAction::ScreenshotFileAction;

protected:
    QCoro::Task<Result<Unit>> execute(SaveScreenshotsActionParams params) override;

private:
    // The save's own way back from its file work, open while the save runs: the window's channel
    // closes with its actions, which would leave written files without their rows.
    ReplyChannelOwner own_;
};

} // namespace vandrel
