#include "domain/screenshot/save_screenshots_action.h"

#include "core/logger.h"
#include "data/atomic_file_writer.h"
#include "data/png_writer.h"
#include "domain/screenshot/screenshot_files.h"

#include <QDir>

namespace vandrel {

namespace {

// One image to write: its pixels, or its PNG file as it came.
struct ImageToWrite {
    QImage image;
    std::optional<PngFile> png;

    int width() const { return png ? png->width : (image.isNull() ? 0 : image.width()); }
    int height() const { return png ? png->height : (image.isNull() ? 0 : image.height()); }
};

// Writes the image as a new file, off the UI thread; it reaches the disk later.
ThreadReply<void> writeInPool(const std::shared_ptr<ReplyChannel>& replies, ImageToWrite item, QString path)
{
    return runInPool<void>(replies, [item = std::move(item), path = std::move(path)] {
        if (item.png) {
            AtomicFileWriter file(path);
            file.write(item.png->bytes.constData(), static_cast<std::size_t>(item.png->bytes.size()));
            file.commit(AtomicFileWriter::Durability::later);
        } else {
            PngWriter::writeFile(item.image, path, AtomicFileWriter::Durability::later);
        }
    });
}

} // namespace

QCoro::Task<Result<Unit>> SaveScreenshotsAction::execute(SaveScreenshotsActionParams params)
{
    std::vector<ImageToWrite> items;
    items.reserve(params.images.size() + params.pngFiles.size());
    for (QImage& image : params.images)
        items.push_back(ImageToWrite{std::move(image), std::nullopt});
    for (PngFile& file : params.pngFiles)
        items.push_back(ImageToWrite{QImage(), std::move(file)});

    std::vector<ScreenshotTableCompanion> rows;
    std::vector<QString> written;
    // "Image <n> of <count>: <reason>" for each image that was not written.
    std::vector<std::string> failures;
    // Written into the fallback folder instead.
    std::size_t kept = 0;
    bool onlyFolderFailures = true;
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string which = "Image " + std::to_string(i + 1) + " of " + std::to_string(count) + ": ";
        const QString name = ScreenshotFiles::newFileName();
        const QString folder = repository_->directoryObs.peek();
        std::optional<QString> writtenTo;
        std::string reason;
        if (!QDir().mkpath(folder)) {
            reason = "the folder " + folder.toStdString() + " cannot be created";
        } else {
            const QString path = ScreenshotFiles::join(folder, name);
            // Named: g++ 12 destroys a lambda or braced temporary of a co_await expression twice.
            ThreadReply<void> writing = writeInPool(replies_, items[i], path);
            try {
                co_await writing;
                writtenTo = path;
            } catch (const ReplyDroppedExcept&) {
                throw; // the window has gone: nothing more to write for it
            } catch (const std::exception& error) {
                // The other images are still written, and every one written gets its row.
                reason = errorMessage(error);
                onlyFolderFailures = false;
            }
        }
        if (!writtenTo && params.fallbackDirectory && QDir().mkpath(*params.fallbackDirectory)) {
            // Kept where the program can always write, and listed like the others.
            const QString path = ScreenshotFiles::join(*params.fallbackDirectory, name);
            ThreadReply<void> writing = writeInPool(replies_, items[i], path);
            try {
                co_await writing;
                writtenTo = path;
                ++kept;
            } catch (const ReplyDroppedExcept&) {
                throw;
            } catch (const std::exception& error) {
                reason += "; nor kept: " + errorMessage(error);
            }
        }
        if (!writtenTo) {
            failures.push_back(which + reason);
            continue;
        }

        ScreenshotTableCompanion row;
        row.createdAt = QDateTime::currentDateTime();
        row.filePath = *writtenTo;
        row.width = std::optional<std::int64_t>(items[i].width());
        row.height = std::optional<std::int64_t>(items[i].height());
        rows.push_back(std::move(row));
        written.push_back(*writtenTo);
    }
    // Each file is whole under its name before its row is stored, so no crash of the program can
    // part them; the files go to disk meanwhile, and nobody waits for that.
    if (!written.empty()) {
        ThreadReply<void> synced = runInPool<void>(replies_, [written] {
            try {
                AtomicFileWriter::makeDurable(written);
            } catch (const std::exception& error) {
                Logger::global().error("Saved screenshots did not reach the disk: " + errorMessage(error));
            }
        });
        (void)synced;
    }
    if (!rows.empty())
        co_await repository_->addScreenshots(std::move(rows));
    if (failures.empty() && kept == 0)
        co_return Result<Unit>::successEmpty();
    if (failures.empty()) {
        co_return Result<Unit>::error(AppExcept(std::string(keptElsewhereCode),
                                                std::to_string(kept) + " of " + std::to_string(count) +
                                                    " images could not be written into the screenshot folder; kept in " +
                                                    params.fallbackDirectory->toStdString()));
    }
    if (onlyFolderFailures && failures.size() == count)
        co_return Result<Unit>::error(DirectoryNotCreatedExcept());
    std::string message;
    for (const std::string& failure : failures)
        message += (message.empty() ? "" : "; ") + failure;
    co_return Result<Unit>::error(AppExcept("ScreenshotsNotSavedExcept", message));
}

} // namespace vandrel
