#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_file_action.h"

#include <memory>

namespace vandrel {

// Imports a folder: each file directly in it that is not yet in the library and whose content is
// an image (within the size cap) becomes a library item with its modification time; previews are
// then asked for. A folder that does not exist changes nothing.
class FindScreenshotsAction : public ScreenshotPreviewingAction<FindScreenshotsActionParams> {
public:
    using ScreenshotPreviewingAction::ScreenshotPreviewingAction;

protected:
    QCoro::Task<Result<Unit>> execute(FindScreenshotsActionParams params) override;
};

} // namespace vandrel
