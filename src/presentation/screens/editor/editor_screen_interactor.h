#pragma once

#include "core/async/reply_channel.h"
#include "core/async/thread_reply.h"
#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "core/result.h"
#include "core/result_future.h"
#include "data/image_reading.h"
#include "domain/file/file_actions.h"
#include "draw/drawables/draw_page.h"
#include "entities/color_item.h"
#include "entities/screenshot_item.h"
#include "entities/update_info.h"
#include "platform/clipboard.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace vandrel {

class IAppConfiguration;

// What the editor needs of the rest of the program.
class IEditorScreenInteractor : public SviperInteractor {
public:
    // The newest record the screenshot library added: the last of each batch (a capture, a
    // duplicate, a folder scan).
    virtual IObservable<ScreenshotItemPtr>& lastScreenshotObs() = 0;
    // What the update check found newer than this version; none until it finds something.
    virtual IObservable<std::optional<UpdateInfo>>& updateInfoObs() = 0;
    // The colour the tools draw with: the tools repository's current colour.
    virtual std::shared_ptr<ColorItem> selectedColorItem() = 0;
    // The stored layout text of the editor's panels; none when nothing is stored.
    virtual std::optional<std::string> layoutConfigurationText() = 0;
    // Stores the layout text in the settings.
    virtual ThreadReply<void> setLayoutConfiguration(std::string text) = 0;
    // Writes the document text into the record, in memory at once and then on the database thread,
    // whose jobs run one at a time in the order they were sent; the reply tells how the write went
    // and whether the record's row was still there to take it.
    virtual ThreadReply<bool> saveScreenshotData(ScreenshotItemPtr item, std::optional<std::string> data) = 0;
    // Keeps a drawing that no record holds as a record of its own: `picture` as its screenshot file
    // (marked as a picture of the drawing), the document text as its drawing, dated `changedAt`. The
    // record is not opened. Completes with the record once the file and the row are written, with
    // the failure if one is not.
    virtual ResultFuture<ScreenshotItemPtr> keepDrawing(QImage picture, std::string drawing, QDateTime changedAt) = 0;
    // Writes a new picture of a kept drawing over its record's file (marked as such), and has the
    // record's preview made anew.
    virtual ResultFuture<Unit> saveDrawingPicture(ScreenshotItemPtr item, QImage picture) = 0;
    // Asks where to save the PNG bytes and writes them there; false when the user cancelled.
    virtual QCoro::Task<bool> saveFileDialog(SaveFileDialogActionParams params) = 0;
    // Stores the blocks as a new file of the temporary folder; gives its path.
    virtual QCoro::Task<QString> saveTempFile(ByteChunks chunks) = 0;
    // Shows and focuses the main window.
    virtual void focusWindow() = 0;
    // The least size of the window (device pixels) at which every panel has its minimum: the window
    // is kept at least as large.
    virtual void holdWindowMinimumSize(QSize size) = 0;
    virtual IClipboard& clipboard() = 0;
    // A record is on the canvas in place of the last one: the memory the last one held goes back to
    // the system (noted in the start-up trace).
    virtual void recordOpened() {}
    // What the program's end runs to store the drawing first and hear how that went; none takes it
    // back.
    virtual void offerOpenWork(std::function<QCoro::Task<Result<Unit>>()> store) { (void)store; }
    // Whether the picture file is there and decodes, and what it is marked as: read through off the
    // UI thread (ImageReading::look).
    virtual ThreadReply<PictureLook> lookAtPicture(QString path) = 0;
    // Reads a stored drawing off the UI thread (readDocument); fails as that does.
    virtual ThreadReply<ReadDocument> readDrawing(std::string text) = 0;
};

class EditorScreenInteractor : public IEditorScreenInteractor {
public:
    explicit EditorScreenInteractor(IAppConfiguration& configuration) : configuration_(configuration) {}

    IObservable<ScreenshotItemPtr>& lastScreenshotObs() override;
    IObservable<std::optional<UpdateInfo>>& updateInfoObs() override;
    std::shared_ptr<ColorItem> selectedColorItem() override;
    std::optional<std::string> layoutConfigurationText() override;
    ThreadReply<void> setLayoutConfiguration(std::string text) override;
    ThreadReply<bool> saveScreenshotData(ScreenshotItemPtr item, std::optional<std::string> data) override;
    ResultFuture<ScreenshotItemPtr> keepDrawing(QImage picture, std::string drawing, QDateTime changedAt) override;
    ResultFuture<Unit> saveDrawingPicture(ScreenshotItemPtr item, QImage picture) override;
    QCoro::Task<bool> saveFileDialog(SaveFileDialogActionParams params) override;
    QCoro::Task<QString> saveTempFile(ByteChunks chunks) override;
    void focusWindow() override;
    void holdWindowMinimumSize(QSize size) override;
    IClipboard& clipboard() override { return clipboard_; }
    void recordOpened() override;
    void offerOpenWork(std::function<QCoro::Task<Result<Unit>>()> store) override;
    ThreadReply<PictureLook> lookAtPicture(QString path) override;
    ThreadReply<ReadDocument> readDrawing(std::string text) override;

private:
    IAppConfiguration& configuration_;
    SystemClipboard clipboard_;
    ReplyChannelOwner replies_;
};

} // namespace vandrel
