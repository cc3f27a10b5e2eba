/*
 * Keeps library previews up to date through a worker that answers by message. A request marks the
 * path as pending, clears the stored preview, and only then goes through requests_ to the worker,
 * whose reply comes back in onReply. Success stores the new preview and size, while failure either
 * records a problem for the path or hands the item to the missing files sweep. A pending path is
 * not asked for again until its reply or a failed request drops it.
 */
#include "domain/screenshot/make_preview_screenshots_action.h"

#include "core/logger.h"
#include "domain/screenshot/screenshot_actions.h"
#include "domain/screenshot/screenshot_files.h"

#include <QFileInfo>

#include <algorithm>

namespace vandrel {

// The sweep is built from the member screenshotRepository_, as the parameter has been moved from
// by then. This relies on the order of the members in the class, as does worker_, which needs
// replies_ before it.
MakePreviewScreenshotsAction::MakePreviewScreenshotsAction(DiBuilderFunction<ScreenshotRepository> screenshotRepository,
                                                           DiBuilderFunction<AppRepository> appRepository,
                                                           ScreenshotActions& actions, std::function<QString()> appName)
    : screenshotRepository_(std::move(screenshotRepository)), appRepository_(std::move(appRepository)),
      actions_(actions), appName_(std::move(appName)), missingFiles_(screenshotRepository_, actions),
      worker_(replies_.channel(), [this](const std::string& reply) { onReply(reply); })
{
    requests_.addListenerValue(
        Callback<void(const PreviewRequest&)>([this](const PreviewRequest& r) { worker_.send(r.toJson()); }));
}

void MakePreviewScreenshotsAction::execute(MakePreviewScreenshotsActionParams params)
{
    requestFrom(std::make_shared<const std::vector<ScreenshotItemPtr>>(std::move(params.screenshots)), 0);
}

void MakePreviewScreenshotsAction::requestFrom(std::shared_ptr<const std::vector<ScreenshotItemPtr>> items,
                                               std::size_t index)
{
    // The loop only skips pending paths; the first other item starts a request and ends the call.
    // With items A, B, C and B pending, index 0 asks for A, its continuation enters at 1, passes
    // over B and asks for C at 2.
    for (; index < items->size(); ++index) {
        const ScreenshotItemPtr& item = (*items)[index];
        const QString path = item->filePath();
        if (std::find(pendingPaths_.begin(), pendingPaths_.end(), path) != pendingPaths_.end())
            continue;
        // Marked before the clearing starts, so that a second call arriving during the wait skips
        // this path.
        pendingPaths_.push_back(path);
        ThreadReply<bool> cleared;
        try {
            cleared = screenshotRepository_()->updatePreview(*item, std::nullopt);
        } catch (...) {
            failRequest(path, std::current_exception());
            return;
        }
        // The write may finish after this object is gone; the token is checked before any member
        // is touched.
        std::weak_ptr<const void> alive = lifeToken();
        cleared.onDone([this, alive, items, index, path](const ThreadReply<bool>& done) {
            if (alive.expired())
                return;
            if (done.isFailed())
                return failRequest(path, done.error());
            const std::optional<QString> temp = appRepository_()->tempDirectoryObs.peek();
            if (!temp)
                return failRequest(path, std::make_exception_ptr(std::logic_error("No temporary folder is set")));
            requests_.addValue(PreviewRequest{path, ScreenshotFiles::previewPath(*temp, appName_(), path)});
            // Goes on once the request is sent, without waiting for the preview, so several paths
            // can be pending together.
            requestFrom(items, index + 1);
        });
        return;
    }
}

void MakePreviewScreenshotsAction::failRequest(const QString& path, const std::exception_ptr& error)
{
    // The path may be asked for again later; the rest of this call is given up.
    dropPending(path);
    Logger::e("Preview request for " + path.toStdString() + " failed: " + describeException(error));
}

void MakePreviewScreenshotsAction::onReply(const std::string& text)
{
    PreviewResponse reply;
    try {
        reply = readPreviewResponse(text);
    } catch (const std::exception& error) {
        Logger::w(std::string("Unreadable preview reply ignored: ") + error.what());
        return;
    }
    const auto repository = screenshotRepository_();
    if (const auto* done = std::get_if<PreviewResponseSuccess>(&reply)) {
        dropPending(done->sourcePath);
        repository->previewProblems.set(done->sourcePath, std::nullopt);
        // Looked up by path because the item may have left the library while the worker was busy;
        // the answer is then not stored.
        if (const ScreenshotItemPtr item = repository->getScreenshotByPath(done->sourcePath))
            repository->updatePreview(*item, done->previewPath, PictureSize{done->width, done->height});
        return;
    }
    const auto& failed = std::get<PreviewResponseFailed>(reply);
    dropPending(failed.sourcePath);
    const ScreenshotItemPtr item = repository->getScreenshotByPath(failed.sourcePath);
    // A drawing or a file that is still there may be worth more than a preview: keep the item. One
    // whose file is gone leaves with the others the sweep finds (it may have taken it already), and
    // the sweep's line tells for them all.
    const bool fileThere = QFileInfo::exists(failed.sourcePath);
    // With the file gone, an item without a drawing goes to the sweep and an item already removed
    // needs nothing more. An item with a drawing falls through and is marked missing.
    if ((!item || !item->data()) && !fileThere) {
        if (item)
            missingFiles_.found(item);
        return;
    }
    // The record stays: its tile tells why it has no picture rather than waiting for one.
    repository->previewProblems.set(failed.sourcePath, fileThere ? PreviewProblem::unreadable : PreviewProblem::missing);
    Logger::w("Failed to create preview for " + failed.sourcePath.toStdString() + ": " + failed.error.toStdString());
}

void MakePreviewScreenshotsAction::dropPending(const QString& path)
{
    const auto it = std::find(pendingPaths_.begin(), pendingPaths_.end(), path);
    if (it != pendingPaths_.end())
        pendingPaths_.erase(it);
}

} // namespace vandrel
