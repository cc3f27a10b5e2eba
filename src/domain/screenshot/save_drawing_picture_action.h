#pragma once

#include "domain/screenshot/screenshot_action_params.h"
#include "domain/screenshot/screenshot_file_action.h"

#include <memory>

namespace vandrel {

// Writes a new picture of a kept drawing over its record's file, marked as a picture of its drawing
// (ScreenshotFiles::drawingPictureMark), through a temporary file renamed into place, off the UI
// thread; then asks for the record's preview anew, which also gives the record the picture's size.
// A failed write leaves the file as it was and fails the result.
class SaveDrawingPictureAction : public ScreenshotPreviewingAction<SaveDrawingPictureActionParams> {
public:
    using ScreenshotPreviewingAction::ScreenshotPreviewingAction;

protected:
    QCoro::Task<Result<Unit>> execute(SaveDrawingPictureActionParams params) override;
};

} // namespace vandrel
