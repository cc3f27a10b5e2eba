#pragma once

#include "app/services/i_file_dialog_service.h"
#include "app/services/i_path_service.h"
#include "core/action.h"
#include "core/di/di_provider_builder.h"
#include "core/async/run_in_pool.h"
#include "data/screenshot_repository.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

// A sequence of byte blocks, read on a worker thread: each call gives the next block, none at the
// end. A failure to read throws.
using ByteChunks = std::function<std::optional<QByteArray>()>;

// The bytes as one block.
ByteChunks byteChunksOf(QByteArray bytes);
// The file's content in blocks; the file is opened at the first call.
ByteChunks byteChunksOfFile(QString path);

// The folder of the temporary files in the application data folder: the copies of pasted and
// picked images, each named by a random UUID.
QString tempFolderOf(const QString& appDataPath);

struct SaveTempFileActionParams {
    ByteChunks chunks;
};

struct SelectImageActionParams {
    QString dialogTitle;
    bool allowMultiple = false;
    bool lockParentWindow = true;
    QStringList allowedExtensions = {"jpg", "jpeg", "png"};
};

struct SaveFileDialogActionParams {
    // The dialog asks with these whatever the record holds.
    static constexpr const char* fixedTitle = "Please select an output file:";
    static constexpr const char* fixedFileName = "screenshot.png";

    QString dialogTitle = fixedTitle;
    QString fileName = fixedFileName;
    bool lockParentWindow = true;
    // The picture the file holds, asked for once a name is chosen and never when the dialog is
    // cancelled: the dialog opens at once however large the picture, and nothing is painted for a
    // file that is not written.
    std::function<ThreadReply<QImage>()> render;
};

struct SelectDirectoryDialogActionParams {
    QString dialogTitle;
    bool lockParentWindow = true;
    std::optional<QString> initialDirectory;
};

// Stores the blocks under a new random name in the "temp" folder of the application data folder
// (made when missing; the application data folder itself is not made here). Gives the file's path.
class SaveTempFileAction : public ActionSync<SaveTempFileActionParams, QCoro::Task<QString>> {
public:
    SaveTempFileAction(std::shared_ptr<IPathService> paths, std::shared_ptr<ReplyChannel> replies)
        : paths_(std::move(paths)), replies_(std::move(replies))
    {
    }

protected:
    QCoro::Task<QString> execute(SaveTempFileActionParams params) override;

private:
    std::shared_ptr<IPathService> paths_;
    std::shared_ptr<ReplyChannel> replies_;
};

// Removes the temporary files that no stored drawing names and that were last written more than
// `minAge` ago, and gives how many. Only our own copies (named by a UUID) are touched.
//
// The names are read from the database as the action is called, before it waits for anything: run
// once the library is loaded and before anything opened from it can be stored again, the stored
// drawings then name every copy an open drawing, its undo history or the copied drawables can
// name, but those the editor made since, which are younger than a day.
class RemoveUnusedTempFilesAction : public ActionSyncNoParams<QCoro::Task<std::size_t>> {
public:
    static constexpr std::chrono::hours minAge{24};

    RemoveUnusedTempFilesAction(std::shared_ptr<IPathService> paths, std::shared_ptr<ScreenshotRepository> screenshots,
                                std::shared_ptr<ReplyChannel> replies)
        : paths_(std::move(paths)), screenshots_(std::move(screenshots)), replies_(std::move(replies))
    {
    }

protected:
    QCoro::Task<std::size_t> execute() override;

private:
    std::shared_ptr<IPathService> paths_;
    std::shared_ptr<ScreenshotRepository> screenshots_;
    std::shared_ptr<ReplyChannel> replies_;
};

// Removes the regular files of the folder named by a UUID that `named` (UUIDs in lower case) does
// not hold and that were last written before `before`; gives how many.
std::size_t removeUnnamedTempFiles(const QString& folder, const QSet<QString>& named, const QDateTime& before);

// Lets the user pick one JPEG or PNG image and stores a copy of it as a temporary file; gives the
// copy's path (the image brush loads the copy, never the user's file), none when cancelled.
class PickImageDialogAction : public ActionSync<SelectImageActionParams, QCoro::Task<std::optional<QString>>> {
public:
    PickImageDialogAction(std::shared_ptr<IFileDialogService> dialogs, DiBuilderFunction<SaveTempFileAction> saveTempFile)
        : dialogs_(std::move(dialogs)), saveTempFile_(std::move(saveTempFile))
    {
    }

protected:
    QCoro::Task<std::optional<QString>> execute(SelectImageActionParams params) override;

private:
    std::shared_ptr<IFileDialogService> dialogs_;
    DiBuilderFunction<SaveTempFileAction> saveTempFile_;
};

// Asks where to save a PNG file, under the fixed title and default name, then has the picture
// painted and encodes and writes it there off the UI thread (atomically, replacing any file); a
// chosen name that does not end in ".png" gets it. The file is begun before the picture is
// painted: a folder that is missing or takes no file fails the save (FileExcept) at once. Gives
// whether a file was written.
class SaveFileDialogAction : public ActionSync<SaveFileDialogActionParams, QCoro::Task<bool>> {
public:
    SaveFileDialogAction(std::shared_ptr<IFileDialogService> dialogs, std::shared_ptr<ReplyChannel> replies)
        : dialogs_(std::move(dialogs)), replies_(std::move(replies))
    {
    }

protected:
    QCoro::Task<bool> execute(SaveFileDialogActionParams params) override;

private:
    std::shared_ptr<IFileDialogService> dialogs_;
    std::shared_ptr<ReplyChannel> replies_;
};

// Lets the user pick a folder; none when cancelled.
class SelectDirectoryDialogAction
    : public ActionSync<SelectDirectoryDialogActionParams, QCoro::Task<std::optional<QString>>> {
public:
    explicit SelectDirectoryDialogAction(std::shared_ptr<IFileDialogService> dialogs) : dialogs_(std::move(dialogs)) {}

protected:
    QCoro::Task<std::optional<QString>> execute(SelectDirectoryDialogActionParams params) override
    {
        return dialogs_->pickDirectory(std::move(params.dialogTitle), std::move(params.initialDirectory));
    }

private:
    std::shared_ptr<IFileDialogService> dialogs_;
};

// The file use cases of one window; every getter makes a new action. File work runs off the UI
// thread and reports back through the group, so a reply for a closed window is dropped.
class FileActions {
public:
    FileActions(DiBuilderFunction<IPathService> paths, DiBuilderFunction<IFileDialogService> dialogs)
        : paths_(std::move(paths)), dialogs_(std::move(dialogs))
    {
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    std::shared_ptr<SaveTempFileAction> saveTempFile() const;
    std::shared_ptr<PickImageDialogAction> pickImageDialog() const;
    std::shared_ptr<SaveFileDialogAction> saveFileDialog() const;
    std::shared_ptr<SelectDirectoryDialogAction> selectDirectoryDialog() const;

private:
    DiBuilderFunction<IPathService> paths_;
    DiBuilderFunction<IFileDialogService> dialogs_;
    ReplyChannelOwner replies_;
};

} // namespace vandrel
