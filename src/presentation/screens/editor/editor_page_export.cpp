#include "presentation/screens/editor/editor_clipboard.h"

#include "core/async/run_in_pool.h"
#include "core/async/run_unawaited.h"
#include "core/except.h"
#include "core/logger.h"
#include "data/file_refusal.h"
#include "data/png_writer.h"
#include "entities/image_extensions.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// The editor's exports of the page: to a file the user names, and to the clipboard.

namespace vandrel {

namespace {

const Logger& exportLog()
{
    static const Logger log("EditorClipboard");
    return log;
}

void failed(EditorScreenState& state, const std::exception_ptr& error)
{
    exportLog().error("The page could not be exported: " + describeException(error));
    state.exportError.setValue(FileFailure::of(error));
}

QByteArray jpegOf(const QImage& page)
{
    try {
        return encodeJpeg(page, 90);
    } catch (const AppExcept& failure) {
        exportLog().log(LogLevel::debug, std::string("Skipped the JPEG form of the copy: ") + failure.what());
        return {};
    }
}

// The page painted a slice at a time, its PNG and JPEG encoded off the UI thread, and only then
// offered on the clipboard: Qt answers another program's read on the UI thread, and a value made
// there when asked for holds the window for seconds on a large page. A later copy or cut takes the
// place of this one (`latest` moves on), which then stops.
QCoro::Task<void> copyPage(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor,
                           std::shared_ptr<ReplyChannel> replies, std::shared_ptr<const std::uint64_t> latest,
                           std::uint64_t copy)
{
    const auto wanted = [target, latest, copy] { return *latest == copy && !target.expired(); };
    try {
        ThreadReply<QImage> painting;
        {
            const std::shared_ptr<EditorScreenState> state = target.lock();
            if (!state)
                co_return;
            DrawController& draw = *state->drawController;
            painting = draw.captureImageInSlices(draw.drawableController().root(), wanted);
        }
        const QImage page = co_await painting;
        ThreadReply<QByteArray> encodingPng = runInPool<QByteArray>(replies, [page] { return PngWriter::encode(page); });
        ThreadReply<QByteArray> encodingJpeg = runInPool<QByteArray>(replies, [page] { return jpegOf(page); });
        const QByteArray png = co_await encodingPng;
        const QByteArray jpeg = co_await encodingJpeg;
        if (!wanted())
            co_return;
        ClipItem item;
        item.values.emplace_back(ClipFormat::png, [png] { return png; });
        if (!jpeg.isEmpty())
            item.values.emplace_back(ClipFormat::jpeg, [jpeg] { return jpeg; });
        interactor->clipboard().write({std::move(item)});
        if (const std::shared_ptr<EditorScreenState> state = target.lock())
            state->exportError.setValue(std::nullopt);
    } catch (const ReplyDroppedExcept&) {
    } catch (...) {
        const std::shared_ptr<EditorScreenState> state = target.lock();
        if (state && *latest == copy)
            failed(*state, std::current_exception());
    }
}

// The record shown when Export was pressed and its page then.
struct ExportedPage {
    std::optional<std::int64_t> record;
    DrawablePtr root;
};

std::optional<std::int64_t> shownRecord(const EditorScreenState& state)
{
    const ScreenshotItemPtr& shown = state.currentScreenshot.peek();
    return shown ? std::optional<std::int64_t>(shown->id()) : std::nullopt;
}

// The page for an export, painted on the UI thread after the next frame: the Export button shows
// the work under way before the painting holds the thread. The page of the record on which Export
// was pressed: the one shown now while that record still is (its drawing may have been read since),
// else the page as it was when another record took its place (a capture ended meanwhile).
ThreadReply<QImage> paintForExport(const std::weak_ptr<EditorScreenState>& target, const ExportedPage& pressed)
{
    const std::shared_ptr<EditorScreenState> state = target.lock();
    if (!state)
        return ThreadReply<QImage>::failed(std::make_exception_ptr(ReplyDroppedExcept()));
    state->fileExport.setValue(FileExport::writing);
    ThreadReply<QImage> painted;
    // Dropped, not left waiting, when the frame never comes (the editor went first).
    const std::shared_ptr<ThreadReply<QImage>> pending(new ThreadReply<QImage>(painted), [](ThreadReply<QImage>* reply) {
        reply->drop();
        delete reply;
    });
    state->drawController->viewer().runAfterNextFrame([target, pending, pressed] {
        const std::shared_ptr<EditorScreenState> state = target.lock();
        if (!state)
            return;
        DrawController& draw = *state->drawController;
        const bool sameRecord = shownRecord(*state) == pressed.record;
        const Result<QImage> page = draw.captureImage(sameRecord ? draw.drawableController().root() : pressed.root);
        if (page.isSuccess())
            pending->complete(*page.value());
        else
            pending->fail(page.errorCase().error());
    });
    return painted;
}

QCoro::Task<void> exportFile(std::weak_ptr<EditorScreenState> target, std::shared_ptr<IEditorScreenInteractor> interactor,
                             ExportedPage pressed)
{
    try {
        SaveFileDialogActionParams params;
        params.render = [target, pressed = std::move(pressed)] { return paintForExport(target, pressed); };
        QCoro::Task<bool> saving = interactor->saveFileDialog(std::move(params));
        const bool written = co_await saving;
        if (const std::shared_ptr<EditorScreenState> state = target.lock(); state && written)
            state->exportError.setValue(std::nullopt);
    } catch (...) {
        if (const std::shared_ptr<EditorScreenState> state = target.lock())
            failed(*state, std::current_exception());
    }
    if (const std::shared_ptr<EditorScreenState> state = target.lock())
        state->fileExport.setValue(FileExport::none);
}

} // namespace

void EditorClipboard::exportToClipboard()
{
    // What the clipboard held goes at once: a paste elsewhere while the page is made gets nothing
    // rather than what was copied before.
    const std::uint64_t copy = ++*copies_;
    interactor_->clipboard().write({});
    runUnawaited(copyPage(state_, interactor_, replies_.channel(), copies_, copy), "copy the page");
}

void EditorClipboard::exportToFile()
{
    // A press while an export is under way (queued behind the one that started it) does nothing.
    if (state_->fileExport.peek() != FileExport::none)
        return;
    state_->fileExport.setValue(FileExport::asking);
    ExportedPage pressed{shownRecord(*state_), state_->drawController->drawableController().root()};
    runUnawaited(exportFile(state_, interactor_, std::move(pressed)), "export the page");
}

} // namespace vandrel
