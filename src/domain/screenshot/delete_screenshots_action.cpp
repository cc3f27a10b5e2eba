/*
 * Removes the image and preview files first when asked, on the calling thread, then hands the
 * items to the repository, whose reply becomes the action's own.
 */
#include "domain/screenshot/delete_screenshots_action.h"

#include <QFile>

namespace vandrel {

ThreadReply<void> DeleteScreenshotsAction::execute(DeleteScreenshotsActionParams params)
{
    if (params.deleteFiles) {
        for (const ScreenshotItemPtr& item : params.screenshots) {
            QFile::remove(item->filePath());
            if (const auto& thumbnail = item->thumbnail())
                QFile::remove(*thumbnail);
        }
    }
    return repository_->deleteScreenshots(std::move(params.screenshots));
}

} // namespace vandrel
