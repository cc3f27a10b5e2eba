#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_file_action.h"

#include <memory>

namespace vandrel {

// Duplicates library items: each file that still exists is copied under a fresh ".png" name into
// the library folder, with its creation time and size; the copy gets a preview of its own. Items
// whose file is gone are skipped.
class CopyScreenshotsAction : public ScreenshotFileAction<CopyScreenshotsActionParams> {
public:
    using ScreenshotFileAction::ScreenshotFileAction;

protected:
    QCoro::Task<Result<Unit>> execute(CopyScreenshotsActionParams params) override;
};

} // namespace vandrel
