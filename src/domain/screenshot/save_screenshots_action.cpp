#include "domain/screenshot/save_screenshots_action.h"

#include "core/logger.h"
#include "data/atomic_file_writer.h"
#include "data/png_writer.h"
#include "domain/screenshot/screenshot_files.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

namespace {

// One image to write: its pixels (with the text chunks to go with them), or its PNG file as it came.
struct ImageToWrite {
    QImage image;
    std::optional<PngFile> png;
    std::vector<PngText> texts;

    int width() const { return png ? png->width : (image.isNull() ? 0 : image.width()); }
    int height() const { return png ? png->height : (image.isNull() ? 0 : image.height()); }
};

// One image's write under way: its file name, and where it goes with the reply of the write, or
// why it could not start.
struct Writing {
    QString name;
    std::optional<QString> path;
    ThreadReply<void> reply;
    std::string reason;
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
            PngWriter::writeFile(item.image, path, AtomicFileWriter::Durability::later, item.texts);
        }
    });
}

// Moves the files whose rows could not be stored into the kept folder, off the UI thread, and
// answers what became of them for the user.
ThreadReply<std::string> keepInPool(const std::shared_ptr<ReplyChannel>& replies, std::vector<QString> files,
                                    QString kept)
{
    return runInPool<std::string>(replies, [files = std::move(files), kept = std::move(kept)] {
        std::vector<QString> there;
        std::string notMoved;
        for (const QString& file : files) {
            const QString target = ScreenshotFiles::join(kept, QFileInfo(file).fileName());
            try {
                if (QFileInfo(file).absolutePath() != QFileInfo(target).absolutePath())
                    AtomicFileWriter::moveFile(file, target);
                there.push_back(target);
            } catch (const std::exception& error) {
                notMoved += "; " + errorMessage(error);
            }
        }
        try {
            AtomicFileWriter::makeDurable(there);
        } catch (const std::exception& error) {
            Logger::global().error("Kept screenshots did not reach the disk: " + errorMessage(error));
        }
        return "their files were kept in " + kept.toStdString() + notMoved;
    });
}

} // namespace

QCoro::Task<Result<Unit>> SaveScreenshotsAction::execute(SaveScreenshotsActionParams params)
{
    std::vector<ImageToWrite> items;
    items.reserve(params.images.size() + params.pngFiles.size());
    std::vector<PngText> marks;
    if (params.drawing)
        marks.push_back(ScreenshotFiles::drawingPictureMark());
    for (QImage& image : params.images)
        items.push_back(ImageToWrite{std::move(image), std::nullopt, marks});
    for (PngFile& file : params.pngFiles)
        items.push_back(ImageToWrite{QImage(), std::move(file), {}});

    std::vector<ScreenshotTableCompanion> rows;
    std::vector<QString> written;
    // "Image <n> of <count>: <reason>" for each image that was not written.
    std::vector<std::string> failures;
    // Written into the fallback folder instead.
    std::size_t kept = 0;
    bool onlyFolderFailures = true;
    const std::size_t count = items.size();
    // Every write starts at once, so the encodings and the disk's work of several regions overlap
    // instead of each waiting for the one before; they are taken in order below.
    std::vector<Writing> writings;
    writings.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Writing writing{ScreenshotFiles::newFileName()};
        const QString folder = repository_->directoryObs.peek();
        if (!QDir().mkpath(folder)) {
            writing.reason = "the folder " + folder.toStdString() + " cannot be created";
        } else {
            writing.path = ScreenshotFiles::join(folder, writing.name);
            writing.reply = writeInPool(own_.channel(), items[i], *writing.path);
        }
        writings.push_back(std::move(writing));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string which = "Image " + std::to_string(i + 1) + " of " + std::to_string(count) + ": ";
        const QString name = writings[i].name;
        std::optional<QString> writtenTo;
        std::string reason = writings[i].reason;
        if (writings[i].path) {
            // Named: g++ 12 destroys a lambda or braced temporary of a co_await expression twice.
            ThreadReply<void> writing = writings[i].reply;
            try {
                co_await writing;
                writtenTo = writings[i].path;
            } catch (const std::exception& error) {
                // The other images are still written, and every one written gets its row.
                reason = errorMessage(error);
                onlyFolderFailures = false;
            }
        }
        if (!writtenTo && params.fallbackDirectory && QDir().mkpath(*params.fallbackDirectory)) {
            // Kept where the program can always write, and listed like the others.
            const QString path = ScreenshotFiles::join(*params.fallbackDirectory, name);
            ThreadReply<void> writing = writeInPool(own_.channel(), items[i], path);
            try {
                co_await writing;
                writtenTo = path;
                ++kept;
            } catch (const std::exception& error) {
                reason += "; nor kept: " + errorMessage(error);
            }
        }
        if (!writtenTo) {
            failures.push_back(which + reason);
            continue;
        }

        ScreenshotTableCompanion row;
        row.createdAt = params.drawing ? params.drawing->changedAt : QDateTime::currentDateTime();
        if (params.drawing)
            row.data = std::optional<std::string>(params.drawing->text);
        row.filePath = *writtenTo;
        row.width = std::optional<std::int64_t>(items[i].width());
        row.height = std::optional<std::int64_t>(items[i].height());
        rows.push_back(std::move(row));
        written.push_back(*writtenTo);
    }
    // Each file is whole under its name before its row is stored, so no crash of the program can
    // part them.
    std::exception_ptr notStored;
    std::vector<ScreenshotItemPtr> added;
    if (!rows.empty()) {
        try {
            added = co_await repository_->addScreenshots(std::move(rows), !params.drawing);
        } catch (...) {
            notStored = std::current_exception();
        }
    }
    if (notStored) {
        // No file of this save stays in the library without its row.
        std::string message = "the history could not store " + std::to_string(written.size()) + " screenshots (" +
                              errorMessage(notStored) + ")";
        if (params.fallbackDirectory && QDir().mkpath(*params.fallbackDirectory)) {
            ThreadReply<std::string> keeping = keepInPool(own_.channel(), written, *params.fallbackDirectory);
            const std::string whereKept = co_await keeping;
            message += "; " + whereKept;
        } else {
            message += "; their files stay in " + QFileInfo(written.front()).absolutePath().toStdString();
        }
        for (const std::string& failure : failures)
            message += "; " + failure;
        co_return Result<Unit>::error(AppExcept(std::string(notStoredCode), message));
    }
    // The files go to disk now, and nobody waits for that.
    if (!written.empty()) {
        ThreadReply<void> synced = runInPool<void>(own_.channel(), [written] {
            try {
                AtomicFileWriter::makeDurable(written);
            } catch (const std::exception& error) {
                Logger::global().error("Saved screenshots did not reach the disk: " + errorMessage(error));
            }
        });
        (void)synced;
    }
    if (params.drawing && params.drawing->kept && !added.empty())
        params.drawing->kept(added.back());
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
