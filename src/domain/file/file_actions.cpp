/*
 * Moves image bytes between files, the temp folder and the user's chosen paths, with the file work
 * done on pool threads. Bytes travel as a pull function that gives one block per call and then
 * nullopt; picking an image feeds such a source into the same temp save that other callers use.
 * Temp files get bare UUID names, and the clean-up relies on that form to recognise its own files.
 * The coroutines hold their services by value, so they can outlive the action that started them.
 */
#include "domain/file/file_actions.h"

#include "core/except.h"
#include "core/logger.h"
#include "data/atomic_file_writer.h"
#include "data/png_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace vandrel {

namespace {

constexpr qint64 kBlockSize = 64 * 1024;

QCoro::Task<QString> saveTempFile(std::shared_ptr<IPathService> paths, std::shared_ptr<ReplyChannel> replies,
                                  ByteChunks chunks)
{
    QCoro::Task<QString> appData = paths->getAppDataPath();
    const QString appDataPath = co_await appData;
    const QString folder = tempFolderOf(appDataPath);
    const QString path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The blocks are pulled inside the pool task, so a source backed by a file also opens and
    // reads it there.
    ThreadReply<void> written = runInPool<void>(replies, [folder, path, chunks] {
        // mkdir makes one level only: the application data folder itself must already exist.
        if (!QDir(folder).exists() && !QDir().mkdir(folder))
            throw DirectoryNotCreatedExcept();
        AtomicFileWriter writer(path);
        while (const std::optional<QByteArray> block = chunks())
            writer.write(block->constData(), static_cast<std::size_t>(block->size()));
        // Reached only after the source has given nullopt; a source that throws midway leaves the
        // loop without a commit.
        writer.commit();
    });
    co_await written;
    co_return path;
}

QCoro::Task<std::size_t> removeUnusedTempFiles(std::shared_ptr<IPathService> paths, ThreadReply<QSet<QString>> naming,
                                               std::shared_ptr<ReplyChannel> replies)
{
    QCoro::Task<QString> appData = paths->getAppDataPath();
    const QString folder = tempFolderOf(co_await appData);
    const QSet<QString> named = co_await naming;
    // Files modified at or after this moment stay even when unnamed, such as one just saved whose
    // drawing is not stored yet.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(
        -std::chrono::duration_cast<std::chrono::seconds>(RemoveUnusedTempFilesAction::minAge).count());
    ThreadReply<std::size_t> removing =
        runInPool<std::size_t>(replies, [folder, named, before] { return removeUnnamedTempFiles(folder, named, before); });
    const std::size_t removed = co_await removing;
    Logger("FileActions")
        .log(LogLevel::debug, "Removed " + std::to_string(removed) + " temporary files that no stored drawing names");
    co_return removed;
}

QCoro::Task<std::optional<QString>> pickImage(std::shared_ptr<IFileDialogService> dialogs,
                                              DiBuilderFunction<SaveTempFileAction> saveTempFile, QString title)
{
    QStringList extensions;
    extensions << "jpg" << "jpeg" << "png";
    QCoro::Task<std::optional<QString>> picking = dialogs->openFile(std::move(title), std::move(extensions));
    const std::optional<QString> chosen = co_await picking;
    if (!chosen)
        co_return std::nullopt;
    SaveTempFileActionParams params;
    // Nothing is read yet: an unreadable file shows up as an exception when the copy is awaited
    // below.
    params.chunks = byteChunksOfFile(*chosen);
    QCoro::Task<QString> copying = saveTempFile()->call(std::move(params));
    const QString copy = co_await copying;
    co_return copy;
}

QCoro::Task<bool> saveFile(std::shared_ptr<IFileDialogService> dialogs, std::shared_ptr<ReplyChannel> replies,
                           SaveFileDialogActionParams params)
{
    QCoro::Task<std::optional<QString>> asking = dialogs->saveFile(
        SaveFileDialogActionParams::fixedTitle, SaveFileDialogActionParams::fixedFileName, "png");
    const std::optional<QString> path = co_await asking;
    // A cancelled dialog or a missing render function ends here, before any file is begun.
    if (!path || !params.render)
        co_return false;
    // The file is begun before the picture is painted, which may take seconds: a folder that is
    // missing or takes no file is told at once.
    ThreadReply<std::shared_ptr<AtomicFileWriter>> opening = runInPool<std::shared_ptr<AtomicFileWriter>>(
        replies, [target = savedFilePath(*path, "png")] { return std::make_shared<AtomicFileWriter>(target); });
    const std::shared_ptr<AtomicFileWriter> writer = co_await opening;
    ThreadReply<QImage> painting = params.render();
    const QImage picture = co_await painting;
    // Encoding runs in the pool as well, and the commit comes last, so a failure while encoding or
    // writing never reaches it.
    ThreadReply<void> written = runInPool<void>(replies, [writer, picture] {
        const QByteArray png = PngWriter::encode(picture);
        writer->write(png.constData(), static_cast<std::size_t>(png.size()));
        writer->commit();
    });
    co_await written;
    co_return true;
}

} // namespace

QString tempFolderOf(const QString& appDataPath)
{
    return QDir(appDataPath).filePath("temp");
}

std::size_t removeUnnamedTempFiles(const QString& folder, const QSet<QString>& named, const QDateTime& before)
{
    std::size_t removed = 0;
    // Subfolders are not entered, and links are left out.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        const QString name = file.fileName();
        // A bare UUID has 32 digits and 4 hyphens, hence 36; the length test rejects the braced
        // form, which fromString would accept. Names are compared in lower case, so the set must
        // hold lower-case names.
        if (name.size() != 36 || QUuid::fromString(name).isNull() || named.contains(name.toLower()) ||
            !(file.lastModified() < before))
            continue;
        // A file that cannot be removed is not counted, and the scan goes on.
        if (QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

ByteChunks byteChunksOf(QByteArray bytes)
{
    // Copies of the returned function share this one holder, so the block is handed out once among
    // them all.
    auto remaining = std::make_shared<std::optional<QByteArray>>(std::move(bytes));
    return [remaining]() -> std::optional<QByteArray> {
        // Moving out of an optional leaves it engaged. Without the reset the next call would
        // return a block again instead of nullopt, and a loop that reads until nullopt would not
        // end.
        std::optional<QByteArray> block = std::move(*remaining);
        remaining->reset();
        return block;
    };
}

ByteChunks byteChunksOfFile(QString path)
{
    // The file is opened at the first pull and closed when the last copy of the function is gone.
    // Copies share its read position.
    auto file = std::make_shared<QFile>(path);
    return [file]() -> std::optional<QByteArray> {
        if (!file->isOpen() && !file->open(QIODevice::ReadOnly))
            throw AppExcept("FileReadExcept", "The file cannot be read: " + file->errorString().toStdString());
        if (file->atEnd())
            return std::nullopt;
        // A file of 150000 bytes comes as blocks of 65536, 65536 and 18928 bytes, then nullopt.
        const QByteArray block = file->read(kBlockSize);
        // An empty read with an error must throw: taken as the end, it would let a cut-off copy be
        // committed as whole.
        if (block.isEmpty() && file->error() != QFileDevice::NoError)
            throw AppExcept("FileReadExcept", "The file cannot be read: " + file->errorString().toStdString());
        if (block.isEmpty())
            return std::nullopt;
        return block;
    };
}

QCoro::Task<QString> SaveTempFileAction::execute(SaveTempFileActionParams params)
{
    return saveTempFile(paths_, replies_, std::move(params.chunks));
}

QCoro::Task<std::size_t> RemoveUnusedTempFilesAction::execute()
{
    // Asked before anything is awaited: see the class.
    ThreadReply<QSet<QString>> naming = screenshots_->getDrawingUuids();
    return removeUnusedTempFiles(paths_, std::move(naming), replies_);
}

QCoro::Task<std::optional<QString>> PickImageDialogAction::execute(SelectImageActionParams params)
{
    return pickImage(dialogs_, saveTempFile_, std::move(params.dialogTitle));
}

QCoro::Task<bool> SaveFileDialogAction::execute(SaveFileDialogActionParams params)
{
    return saveFile(dialogs_, replies_, std::move(params));
}

std::shared_ptr<SaveTempFileAction> FileActions::saveTempFile() const
{
    return std::make_shared<SaveTempFileAction>(paths_(), replies_.channel());
}

std::shared_ptr<PickImageDialogAction> FileActions::pickImageDialog() const
{
    std::shared_ptr<IPathService> paths = paths_();
    std::shared_ptr<ReplyChannel> replies = replies_.channel();
    // The factory captures the service and the channel, not this object, so the dialog action can
    // still build its saver after the FileActions is gone.
    return std::make_shared<PickImageDialogAction>(
        dialogs_(), [paths, replies] { return std::make_shared<SaveTempFileAction>(paths, replies); });
}

std::shared_ptr<SaveFileDialogAction> FileActions::saveFileDialog() const
{
    return std::make_shared<SaveFileDialogAction>(dialogs_(), replies_.channel());
}

std::shared_ptr<SelectDirectoryDialogAction> FileActions::selectDirectoryDialog() const
{
    return std::make_shared<SelectDirectoryDialogAction>(dialogs_());
}

} // namespace vandrel
