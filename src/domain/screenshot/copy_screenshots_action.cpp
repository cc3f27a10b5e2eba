/*
 * Copies library files one after the other on the pool, each with its preview, and collects a
 * table row for every copy. The loop waits for a copy before it starts the next, and the rows go
 * to the repository together once the last is done. An item whose file is gone adds no row.
 */
#include "domain/screenshot/copy_screenshots_action.h"

#include "core/logger.h"
#include "data/atomic_file_writer.h"
#include "domain/screenshot/screenshot_files.h"

#include <QFileInfo>

namespace vandrel {

namespace {

// The source's preview copied beside it under the copy's own name, or none when there is none to
// copy: the history then asks for a new one.
std::optional<QString> copyPreview(const std::optional<QString>& thumbnail, const QString& target)
{
    if (!thumbnail || !QFileInfo::exists(*thumbnail))
        return std::nullopt;
    // Named after the copy, not the source, so the two items never share a preview file: deleting
    // one item with its files leaves the other's preview in place.
    const QString preview =
        ScreenshotFiles::join(QFileInfo(*thumbnail).absolutePath(), ScreenshotFiles::previewFileName(target));
    // The image itself is already copied here, so a preview that fails costs only the preview and
    // the item still gets its row.
    try {
        AtomicFileWriter::copyFile(*thumbnail, preview);
        return preview;
    } catch (const std::exception& error) {
        Logger::w("The preview was not copied: " + errorMessage(error));
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<Result<Unit>> CopyScreenshotsAction::execute(CopyScreenshotsActionParams params)
{
    std::vector<ScreenshotTableCompanion> rows;
    for (const ScreenshotItemPtr& item : params.screenshots) {
        const QString source = item->filePath();
        if (!QFileInfo::exists(source))
            continue;
        const QString folder = repository_->directoryObs.peek();
        const QString target = ScreenshotFiles::join(folder, ScreenshotFiles::newFileName());
        const std::optional<QString> thumbnail = item->thumbnail();
        // The worker gets plain strings and never touches the item.
        ThreadReply<std::optional<QString>> copied =
            runInPool<std::optional<QString>>(replies_, [source, target, thumbnail] {
                AtomicFileWriter::copyFile(source, target);
                return copyPreview(thumbnail, target);
            });
        const std::optional<QString> preview = co_await copied;

        ScreenshotTableCompanion row;
        row.createdAt = item->createdAt();
        row.filePath = target;
        if (preview)
            row.thumbnail = std::optional<QString>(*preview);
        row.width = item->width();
        row.height = item->height();
        rows.push_back(std::move(row));
    }
    co_await repository_->addScreenshots(std::move(rows));
    co_return Result<Unit>::successEmpty();
}

} // namespace vandrel
