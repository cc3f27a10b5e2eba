/*
 * Passes the history list's requests on to the screenshot repository and the screenshot actions,
 * which it reaches through the configuration anew on each call. Reads return the repository's own
 * objects or its current folder, while changes run as actions that take over the vector of records
 * given. Only duplication is awaited; deletion and previews are started and left to run.
 */
#include "presentation/components/screenshot_list/screenshot_list_component_interactor.h"

#include "app/app_configuration.h"
#include "core/logger.h"
#include "domain/screenshot/copy_screenshots_action.h"
#include "domain/screenshot/delete_screenshots_action.h"
#include "domain/screenshot/screenshot_actions.h"

namespace vandrel {

ScreenshotItemObservableList& ScreenshotListComponentInteractor::screenshotList()
{
    return configuration_.repositoryProvider().screenshot()->screenshotList;
}

QString ScreenshotListComponentInteractor::documentsDirectory()
{
    return configuration_.repositoryProvider().screenshot()->directoryObs.peek();
}

void ScreenshotListComponentInteractor::deleteScreenshots(std::vector<ScreenshotItemPtr> items, bool deleteFiles)
{
    configuration_.actionProvider().screenshot().deleteScreenshots()->call(
        DeleteScreenshotsActionParams{std::move(items), deleteFiles});
}

QCoro::Task<void> ScreenshotListComponentInteractor::duplicateScreenshots(std::vector<ScreenshotItemPtr> items)
{
    ResultFuture<Unit> copying =
        configuration_.actionProvider().screenshot().copyScreenshots()->call(CopyScreenshotsActionParams{std::move(items)});
    const Result<Unit> copied = co_await copying;
    // A failure ends here as a warning in the log: the awaiting caller resumes the same way
    // whether the copies were made or not.
    if (!copied.isSuccess())
        Logger("ScreenshotList").warning("The screenshots could not be duplicated");
}

PreviewProblems* ScreenshotListComponentInteractor::previewProblems()
{
    // Points into the repository, which keeps ownership; the caller must not delete it.
    return &configuration_.repositoryProvider().screenshot()->previewProblems;
}

void ScreenshotListComponentInteractor::makePreviewScreenshots(std::vector<ScreenshotItemPtr> items)
{
    configuration_.actionProvider().screenshot().makePreviewScreenshots().call(
        MakePreviewScreenshotsActionParams{std::move(items)});
}

} // namespace vandrel
