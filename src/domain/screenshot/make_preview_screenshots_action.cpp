#include "domain/screenshot/make_preview_screenshots_action.h"

#include "core/logger.h"
#include "domain/screenshot/screenshot_actions.h"
#include "domain/screenshot/screenshot_files.h"

#include <QFileInfo>

#include <algorithm>

namespace vandrel {

MakePreviewScreenshotsAction::MakePreviewScreenshotsAction(Getter<ScreenshotRepository> screenshotRepository,
                                                           Getter<AppRepository> appRepository,
                                                           ScreenshotActions& actions, std::function<QString()> appName)
    : screenshotRepository_(std::move(screenshotRepository)), appRepository_(std::move(appRepository)),
      actions_(actions), appName_(std::move(appName)),
      worker_(replies_.channel(), [this](const std::string& reply) { onReply(reply); })
{
    requests_.addListenerValue(
        Callback<void(const PreviewRequest&)>([this](const PreviewRequest& r) { worker_.send(r.toJson()); }));
}

void MakePreviewScreenshotsAction::execute(MakePreviewScreenshotsActionParams params)
{
    request(std::move(params.screenshots));
}

QCoro::Task<void> MakePreviewScreenshotsAction::request(std::vector<ScreenshotItemPtr> items)
{
    for (const ScreenshotItemPtr& item : items) {
        const QString path = item->filePath();
        if (std::find(pendingPaths_.begin(), pendingPaths_.end(), path) != pendingPaths_.end())
            continue;
        pendingPaths_.push_back(path);
        try {
            const auto repository = screenshotRepository_();
            const ScreenshotTableItem cleared =
                ScreenshotRepository::toScreenshotTableItem(*item).copyWith(std::nullopt, std::optional<QString>());
            QCoro::Task<void> clearing = repository->updateScreenshot(cleared);
            co_await std::move(clearing);
            const std::optional<QString> temp = appRepository_()->tempDirectoryObs.peek();
            if (!temp)
                throw std::logic_error("No temporary folder is set for previews");
            requests_.addValue(PreviewRequest{path, ScreenshotFiles::previewPath(*temp, appName_(), path)});
        } catch (...) {
            // The path may be asked for again later.
            dropPending(path);
            Logger::e("Preview request for " + path.toStdString() +
                      " failed: " + describeException(std::current_exception()));
            co_return;
        }
    }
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
        if (const ScreenshotItemPtr item = repository->getScreenshotByPath(done->sourcePath)) {
            const ScreenshotTableItem row = ScreenshotRepository::toScreenshotTableItem(*item).copyWith(
                std::nullopt, done->previewPath, done->width, done->height);
            repository->updateScreenshot(row);
        }
        return;
    }
    const auto& failed = std::get<PreviewResponseFailed>(reply);
    dropPending(failed.sourcePath);
    Logger::w("Failed to create preview for " + failed.sourcePath.toStdString() + ": " + failed.error.toStdString());
    const ScreenshotItemPtr item = repository->getScreenshotByPath(failed.sourcePath);
    // A drawing or a file that is still there may be worth more than a preview: keep the item.
    if (!item || item->data() || QFileInfo::exists(item->filePath()))
        return;
    actions_.deleteScreenshots()->call(DeleteScreenshotsActionParams{{item}, false});
}

void MakePreviewScreenshotsAction::dropPending(const QString& path)
{
    const auto it = std::find(pendingPaths_.begin(), pendingPaths_.end(), path);
    if (it != pendingPaths_.end())
        pendingPaths_.erase(it);
}

} // namespace vandrel
