#include "domain/screenshot/save_screenshots_action.h"

#include "data/atomic_file_writer.h"
#include "core/logger.h"
#include "data/png_writer.h"
#include "domain/screenshot/screenshot_files.h"

#include <QDir>

namespace vandrel {

QCoro::Task<Result<Unit>> SaveScreenshotsAction::execute(SaveScreenshotsActionParams params)
{
    std::vector<ScreenshotTableCompanion> rows;
    std::vector<QString> written;
    // "Image <n> of <count>: <reason>" for each image that was not written.
    std::vector<std::string> failures;
    bool onlyFolderFailures = true;
    const std::size_t count = params.images.size();
    for (std::size_t i = 0; i < count; ++i) {
        const QImage image = params.images[i];
        const std::string which = "Image " + std::to_string(i + 1) + " of " + std::to_string(count) + ": ";
        const QString name = ScreenshotFiles::newFileName();
        const QString folder = repository_->directoryObs.peek();
        if (!QDir().mkpath(folder)) {
            failures.push_back(which + "the folder " + folder.toStdString() + " cannot be created");
            continue;
        }
        const QString path = ScreenshotFiles::join(folder, name);
        const bool first = rows.empty() && failures.empty();
        // Named: g++ 12 destroys a lambda or braced temporary of a co_await expression twice.
        ThreadReply<void> writing = runInPool<void>(replies_, [image, path, folder, first] {
            // What a killed write left behind goes when the folder is next written.
            if (first)
                AtomicFileWriter::removeStaleTemporaries(folder);
            PngWriter::writeFile(image, path, AtomicFileWriter::Durability::later);
        });
        try {
            co_await writing;
        } catch (const ReplyDroppedExcept&) {
            throw; // the window has gone: nothing more to write for it
        } catch (const std::exception& error) {
            // The other images are still written, and every one written gets its row.
            failures.push_back(which + error.what());
            onlyFolderFailures = false;
            continue;
        }

        ScreenshotTableCompanion row;
        row.createdAt = QDateTime::currentDateTime();
        row.filePath = path;
        row.width = std::optional<std::int64_t>(image.isNull() ? 0 : image.width());
        row.height = std::optional<std::int64_t>(image.isNull() ? 0 : image.height());
        rows.push_back(std::move(row));
        written.push_back(path);
    }
    // Each file is whole under its name before its row is stored, so no crash of the program can
    // part them; the files go to disk meanwhile, and nobody waits for that.
    if (!written.empty()) {
        ThreadReply<void> synced = runInPool<void>(replies_, [written] {
            try {
                AtomicFileWriter::makeDurable(written);
            } catch (const std::exception& error) {
                Logger::global().error(std::string("Saved screenshots did not reach the disk: ") + error.what());
            }
        });
        (void)synced;
    }
    if (!rows.empty())
        co_await repository_->addScreenshots(std::move(rows));
    if (failures.empty())
        co_return Result<Unit>::successEmpty();
    if (onlyFolderFailures && failures.size() == count)
        co_return Result<Unit>::error(DirectoryNotCreatedExcept());
    std::string message;
    for (const std::string& failure : failures)
        message += (message.empty() ? "" : "; ") + failure;
    co_return Result<Unit>::error(AppExcept("ScreenshotsNotSavedExcept", message));
}

} // namespace vandrel
